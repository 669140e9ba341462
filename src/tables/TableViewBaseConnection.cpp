#include "tables/TableViewBase.h"

#include "core/GameManager.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"

namespace {

// A lost table connection, a missed heartbeat or an expired session stop the table, and so does the
// reconnection of the table's connection; the lobby's own reconnection (the state is Reconnecting while the
// table's connection holds) leaves the table playable.
bool ConnectionIsDown(const GameManager& manager)
{
    using S = GameManager::GameState;
    const S state = manager.GetGameState();
    if (state == S::DisconnectedInGame || state == S::SessionExpired) {
        return true;
    }
    const SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(manager.CurrentGameType());
    return state == S::Reconnecting && table != nullptr && !table->IsOpen();
}

} // namespace

void TableViewBase::OnConnectionStateChanged(const Args&)
{
    const GameManager* manager = GameManager::Existing();
    const bool down = manager != nullptr && manager->isOnline && ConnectionIsDown(*manager);
    if (down) {
        // Nothing of the user's turn may go into the closed connection; the rejoin's answer gives it back.
        SuspendTurnForRejoin();
    }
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
