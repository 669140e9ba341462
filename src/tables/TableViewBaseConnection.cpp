#include "tables/TableViewBase.h"

#include "core/GameManager.h"
#include "engine/core/Object.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"
#include "engine/ui/CanvasGroup.h"

namespace {

// The lobby's own loss (the state goes to Reconnecting while the table's connection holds) leaves the table
// playable; a lost table connection, a missed heartbeat or an expired session does not.
bool ConnectionIsDown(const GameManager& manager)
{
    using S = GameManager::GameState;
    const S state = manager.GetGameState();
    if (state == S::DisconnectedInGame || state == S::SessionExpired) {
        return true;
    }
    const SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(manager.CurrentGameType());
    return table == nullptr || !table->IsOpen();
}

} // namespace

void TableViewBase::OnConnectionStateChanged(const Args&)
{
    const GameManager* manager = GameManager::Existing();
    const bool down = manager != nullptr && manager->isOnline && ConnectionIsDown(*manager);
    eng::Object& screen = GetObject();
    auto* lock = screen.GetComponent<eng::CanvasGroup>();
    if (lock == nullptr) {
        if (!down) {
            return;
        }
        lock = &screen.AddComponent<eng::CanvasGroup>();
    }
    // A tap now would go into a closed connection, or start what the rejoin replaces.
    lock->SetInteractable(!down);
}
