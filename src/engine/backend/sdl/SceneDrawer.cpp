#include "engine/backend/sdl/SceneDrawer.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/NineSliceCache.h"
#include "engine/backend/sdl/TextPainter.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeRenderer.h"
#include "engine/render/Palette.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace eng {

namespace {

Uint8 Byte(float v)
{
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(Color c)
{
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

Color Times(Color c, float k, float alpha = 1)
{
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

// How a control shows its state on its own picture.
Color StateTint(const Object& object, Color c)
{
    const Selectable* s = object.GetComponent<Selectable>();
    if (!s || !s->IsActiveAndEnabled()) {
        // A button's or toggle's label and icons dim with it: a disabled one must not look live by its text.
        // (A slider that only displays a value keeps its fill and labels bright.)
        for (const Object* o = object.Parent(); o != nullptr && o->GetComponent<Canvas>() == nullptr; o = o->Parent()) {
            if (const Selectable* owner = o->GetComponent<Selectable>(); owner != nullptr && owner->IsActiveAndEnabled()) {
                const bool tapped = dynamic_cast<const Button*>(owner) != nullptr || dynamic_cast<const Toggle*>(owner) != nullptr;
                return tapped && owner->CurrentState() == Selectable::State::Disabled ? Times(c, 0.62f, 0.75f) : c;
            }
        }
        return c;
    }
    switch (s->CurrentState()) {
    case Selectable::State::Pressed: return Times(c, 0.78f);
    case Selectable::State::Highlighted: return Times(c, 0.94f);
    case Selectable::State::Disabled: return Times(c, 0.62f, 0.75f);
    case Selectable::State::Normal: break;
    }
    return c;
}

// The object's own turn in the picture plane: the sum of the z angles up to its canvas.
float ZAngle(const Object& object)
{
    float angle = 0;
    for (const Object* o = &object; o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) {
            break;
        }
        float z = o->LocalEulerAngles().z;
        angle += z;
    }
    angle = std::fmod(angle, 360.0f);
    if (std::fabs(angle) < 0.01f || std::fabs(std::fabs(angle) - 360.0f) < 0.01f) {
        return 0;
    }
    // Screen y grows downwards, so a counter-clockwise world turn is a negative SDL angle.
    return -angle;
}

void AddVertex(std::vector<SDL_Vertex>& out, Vec2 p, SDL_Color c, Vec2 uv = {})
{
    out.push_back(SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}});
}

// The point where a ray from the centre of r at angle a (radians, 0 = right, counter-clockwise on screen
// means y up) leaves r.
Vec2 RayToRectEdge(const Rect& r, Vec2 centre, float a)
{
    float dx = std::cos(a), dy = -std::sin(a);
    float tx = 1e30f, ty = 1e30f;
    if (std::fabs(dx) > 1e-6f) {
        tx = ((dx > 0 ? r.x + r.width : r.x) - centre.x) / dx;
    }
    if (std::fabs(dy) > 1e-6f) {
        ty = ((dy > 0 ? r.y + r.height : r.y) - centre.y) / dy;
    }
    float t = std::max(0.0f, std::min(tx, ty));
    return {centre.x + dx * t, centre.y + dy * t};
}

// The pixels a clip rectangle lets through.
SDL_Rect ClipPixels(const Rect& clip)
{
    return {static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
            std::max(0, static_cast<int>(std::ceil(clip.width))), std::max(0, static_cast<int>(std::ceil(clip.height)))};
}

// What the scene left behind and its first frame no longer needs (the old scene's pictures and text pieces,
// the painters' scratch) lies free in the heap, below the top that the heap keeps: handed back now, so that
// it is not resident for the rest of the scene. Later frames free and make their buffers from the top kept.
void HandBackFreedPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* target, FontCache& fonts)
    : renderer(target)
    , fontCache(fonts)
    , draws(std::make_unique<DrawList>(target))
    , textures(std::make_unique<TextureCache>(target, fonts, *draws))
    , texts(std::make_unique<TextPainter>(target, fonts, *draws))
    , slices(std::make_unique<NineSliceCache>(target, *draws))
{
}

SceneDrawer::~SceneDrawer() = default;

void SceneDrawer::Hook(App& app)
{
    if (hooked == &app) {
        return;
    }
    hooked = &app;
    UiSystem& ui = UiSystem::For(app);
    SpriteCatalog::InstallSizeResolver(ui);
    TextPainter* painter = texts.get();
    ui.SetTextMeasurer([painter](const Text& text, float width) { return painter->Measure(text, width); });
    SceneDrawer* self = this;
    ui.SetWorldProjector([self](Vec3 world) -> std::optional<Vec2> {
        Camera* main = Camera::Main();
        if (!main) {
            return std::nullopt;
        }
        auto p = main->WorldToScreen(world, self->screen);
        if (!p) {
            return std::nullopt;
        }
        return Vec2{p->x, p->y};
    });
}

void SceneDrawer::SetClip(const std::optional<Rect>& clip)
{
    if (clip == currentClip) {
        return;
    }
    currentClip = clip;
    if (!clip) {
        draws->SetClip(std::nullopt);
        return;
    }
    SDL_Rect r = ClipPixels(*clip);
    if (r.w == 0 || r.h == 0) {
        // An empty clip would mean "no clip" to SDL: clip to a pixel off screen instead.
        r = {-2, -2, 1, 1};
    }
    draws->SetClip(r);
}

bool SceneDrawer::Draw(App& app, Vec2 screenSize)
{
    screen = screenSize;
    Hook(app);
    UiSystem& ui = UiSystem::For(app);
    ui.UpdateLayout();

    Color clear = Palette::Get()("panelDark", {0.05f, 0.06f, 0.08f, 1});
    draws->Begin({static_cast<int>(screenSize.x), static_cast<int>(screenSize.y)}, {Byte(clear.r), Byte(clear.g), Byte(clear.b), 255});
    // The first frame of a new scene starts with nothing of the scene left: its pictures go before the new
    // one's are made, so that the two never add up (what both show, a notice of the persistent objects, is
    // made again, the same).
    const std::uint64_t loads = app.Scenes().LoadsDone();
    const bool sceneLeft = loads != scenesDrawn;
    // At launch no scene was left, and the first frame is not to wait for the heap.
    const bool sceneChanged = sceneLeft && scenesDrawn != 0;
    scenesDrawn = loads;
    if (sceneLeft) {
        texts->ReleaseAll();
        slices->ReleaseAll();
        textures->ReleaseAll();
    }
    currentClip.reset();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    pendingCameras = Camera::AllActive();
    for (Canvas* canvas : ui.CanvasesInDrawOrder()) {
        if (canvas->GetRenderMode() == Canvas::RenderMode::ScreenSpace) {
            DrawCameras(static_cast<float>(canvas->SortOrder()), false);
        }
        DrawCanvas(*canvas);
    }
    DrawCameras(0, true);
    SetClip(std::nullopt);
    const bool drawn = !draws->Finish().empty();
    texts->EndFrame();
    slices->EndFrame();
    textures->EndFrame();
    fontCache.EndFrame(sceneLeft);
    if (sceneChanged) {
        HandBackFreedPages();
    }
    return drawn;
}

SceneDrawer::Held SceneDrawer::Holding() const
{
    return {textures->Size(), slices->Size(), texts->Size()};
}

void SceneDrawer::Invalidate()
{
    draws->Invalidate();
}

std::int64_t SceneDrawer::StretchPixelsHeld() const
{
    return draws->StretchPixelsHeld();
}

void SceneDrawer::RedrawLastWhole()
{
    draws->RedrawLastWhole();
}

std::vector<Rect> SceneDrawer::LastDrawn() const
{
    std::vector<Rect> areas;
    for (const SDL_Rect& r : draws->Drawn()) {
        areas.push_back({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)});
    }
    return areas;
}

void SceneDrawer::DrawCameras(float beforeSortOrder, bool all)
{
    for (auto it = pendingCameras.begin(); it != pendingCameras.end();) {
        if (all || static_cast<float>((*it)->sortOrder) < beforeSortOrder) {
            SetClip(std::nullopt);
            DrawCubes(**it);
            it = pendingCameras.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::DrawCanvas(Canvas& canvas)
{
    UiSystem& ui = *UiSystem::Current();
    float scale = canvas.ScaleFactor();
    for (Object* object : ui.DrawOrder(canvas)) {
        SetClip(UiSystem::ClipRectOf(*object));
        DrawObject(*object, scale);
    }
}

void SceneDrawer::DrawObject(Object& object, float scale)
{
    // Read through a const object: a drawn frame only reads the rect, and must not ask the layout to check it.
    const Rect& rect = std::as_const(object).Rect().screenRect;
    const Mask* mask = object.GetComponent<Mask>();
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* image = dynamic_cast<Image*>(c)) {
            if (mask && !mask->ShowMaskGraphic()) {
                continue;
            }
            Color color = image->GetColor();
            color.a = image->DrawAlpha();
            color = StateTint(object, color);
            if (color.a <= 0.002f) {
                continue;
            }
            DrawImage(*image, rect, color, ZAngle(object), scale);
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            Color color = text->GetColor();
            color.a = text->DrawAlpha();
            if (color.a <= 0.002f) {
                continue;
            }
            color = StateTint(object, color);
            TextPainter::Layout layout;
            texts->Draw(*text, rect, scale, color, &layout);
            // An input field's caret sits after its text (or at the start of an empty one).
            const Object* parent = object.Parent();
            const InputField* field = parent ? parent->GetComponent<InputField>() : nullptr;
            if (field && field->IsFocused() && field->TextComponent() == text &&
                std::fmod(Time::RealtimeSinceStartup(), 1.0) < 0.55) {
                float h = layout.endHeight > 0 ? layout.endHeight : static_cast<float>(text->FontSize()) * scale;
                float top = rect.y + (rect.height - std::max(layout.size.y, h)) * 0.5f;
                float x = field->GetText().empty() ? rect.x + 2 : rect.x + layout.end.x + 2;
                if (field->GetText().empty()) {
                    top = rect.y + (rect.height - h) * 0.5f;
                } else {
                    top += layout.end.y;
                }
                SDL_SetRenderDrawColor(renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
                SDL_FRect caret{x, top + h * 0.1f, std::max(2.0f, 2.0f * scale), h * 0.8f};
                draws->Fill(caret);
            }
        } else if (auto* particles = dynamic_cast<ParticleEffect*>(c)) {
            DrawParticles(*particles, object, scale);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(c)) {
            DrawTrail(*trail, object, scale);
        }
    }
}

void SceneDrawer::DrawImage(const Image& image, const Rect& r, Color color, float angle, float scale)
{
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    if (image.GetType() == Image::Type::Filled && image.FillAmount() < 0.999f) {
        using M = Image::FillMethod;
        if (image.GetFillMethod() != M::Horizontal && image.GetFillMethod() != M::Vertical) {
            DrawFilled(image, r, color, scale);
            return;
        }
        // Bars: the whole picture (sliced when it has a border) seen through the filled part.
        float amount = image.FillAmount();
        if (amount <= 0.0005f) {
            return;
        }
        Rect part = r;
        if (image.GetFillMethod() == M::Horizontal) {
            part.width = r.width * amount;
            if (image.FillOrigin() == 1) {
                part.x = r.x + r.width - part.width;
            }
        } else {
            part.height = r.height * amount;
            if (image.FillOrigin() != 1) {
                part.y = r.y + r.height - part.height;
            }
        }
        std::optional<Rect> saved = currentClip;
        Rect clip = part;
        if (saved) {
            float x0 = std::max(clip.x, saved->x), y0 = std::max(clip.y, saved->y);
            float x1 = std::min(clip.x + clip.width, saved->x + saved->width);
            float y1 = std::min(clip.y + clip.height, saved->y + saved->height);
            clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        SetClip(clip);
        DrawPicture(image, r, color, 0, scale, true);
        SetClip(saved);
        return;
    }
    DrawPicture(image, r, color, angle, scale, image.GetType() == Image::Type::Sliced || image.GetType() == Image::Type::Tiled ||
                                                 image.GetType() == Image::Type::Filled);
}

void SceneDrawer::DrawPicture(const Image& image, const Rect& r, Color color, float angle, float scale, bool allowSlice)
{
    float shown = 1;
    Vec2 native = SpriteCatalog::NativeSize(image.Sprite());
    if (native.x > 0 && native.y > 0) {
        shown = std::max(r.width / native.x, r.height / native.y);
    }
    const TextureCache::Entry* entry = textures->Get(image.Sprite(), shown);
    SDL_FRect dst{r.x, r.y, r.width, r.height};
    if (!entry) {
        // No picture: a plain rectangle of the image's colour.
        SDL_SetRenderDrawColor(renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
        draws->Fill(dst);
        return;
    }
    SDL_Texture* t = entry->texture;
    SDL_SetTextureColorMod(t, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(t, Byte(color.a));
    if (image.PreserveAspect() && entry->nativeSize.x > 0 && entry->nativeSize.y > 0) {
        float k = std::min(r.width / entry->nativeSize.x, r.height / entry->nativeSize.y);
        float w = entry->nativeSize.x * k, h = entry->nativeSize.y * k;
        dst = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    bool sliced = allowSlice && (entry->slice[0] > 0 || entry->slice[1] > 0 || entry->slice[2] > 0 || entry->slice[3] > 0);
    if (!sliced || angle != 0) {
        // The turning copy is far slower in the software renderer, even for no turn; and an opaque picture
        // is copied without blending.
        if (angle == 0) {
            // Composed at its shown size, even opaque, or, larger than the screen (a felt seen through a
            // camera), stretched only where the frame shows it: SDL stretches a large picture whole every frame.
            const bool opaque = entry->opaque && color.a >= 1.0f;
            if (slices->Software() && DrawComposed(*entry, dst, color)) {
                return;
            }
            SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            draws->Copy(t, nullptr, dst);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        } else {
            draws->CopyTurned(t, dst, angle);
        }
        return;
    }
    // Nine-slice: corners keep their size (in canvas units), edges and centre stretch. Edges are rounded to
    // whole pixels so that neighbouring pieces meet without a seam.
    float s = entry->scale;
    float srcW = entry->nativeSize.x * s, srcH = entry->nativeSize.y * s;
    float sl[4], dl[4];
    for (int i = 0; i < 4; ++i) {
        sl[i] = entry->slice[i] * s;
        dl[i] = entry->slice[i] * scale;
    }
    float kx = std::min(1.0f, dst.w / std::max(1.0f, dl[0] + dl[2]));
    float ky = std::min(1.0f, dst.h / std::max(1.0f, dl[1] + dl[3]));
    dl[0] *= kx;
    dl[2] *= kx;
    dl[1] *= ky;
    dl[3] *= ky;
    float sx[4] = {0, sl[0], srcW - sl[2], srcW};
    float sy[4] = {0, sl[1], srcH - sl[3], srcH};
    float dx[4] = {dst.x, dst.x + dl[0], dst.x + dst.w - dl[2], dst.x + dst.w};
    float dy[4] = {dst.y, dst.y + dl[1], dst.y + dst.h - dl[3], dst.y + dst.h};
    for (float& v : dx) {
        v = std::round(v);
    }
    for (float& v : dy) {
        v = std::round(v);
    }
    NineSliceCache::Pieces pieces;
    pieces.width = static_cast<int>(dx[3] - dx[0]);
    pieces.height = static_cast<int>(dy[3] - dy[0]);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const auto i = static_cast<std::size_t>(row * 3 + col);
            pieces.from[i] = {static_cast<int>(std::lround(sx[col])), static_cast<int>(std::lround(sy[row])),
                              static_cast<int>(std::lround(sx[col + 1]) - std::lround(sx[col])),
                              static_cast<int>(std::lround(sy[row + 1]) - std::lround(sy[row]))};
            pieces.to[i] = {static_cast<int>(dx[col] - dx[0]), static_cast<int>(dy[row] - dy[0]),
                            static_cast<int>(dx[col + 1] - dx[col]), static_cast<int>(dy[row + 1] - dy[row])};
        }
    }
    const SDL_Point at{static_cast<int>(dx[0]), static_cast<int>(dy[0])};
    if (slices->Draw(entry->id, t, pieces, ToSdl(color), at, Shown())) {
        return;
    }
    for (std::size_t i = 0; i < pieces.from.size(); ++i) {
        SDL_Rect out = pieces.to[i];
        out.x += at.x;
        out.y += at.y;
        if (pieces.from[i].w > 0 && pieces.from[i].h > 0 && out.w > 0 && out.h > 0) {
            draws->Copy(t, &pieces.from[i], SDL_FRect{static_cast<float>(out.x), static_cast<float>(out.y), static_cast<float>(out.w), static_cast<float>(out.h)});
        }
    }
}

bool SceneDrawer::DrawComposed(const TextureCache::Entry& entry, const SDL_FRect& dst, Color color)
{
    // Where SDL's software renderer puts a copy: the rectangle's corner and size cut to whole pixels.
    int width = 0, height = 0;
    SDL_QueryTexture(entry.texture, nullptr, nullptr, &width, &height);
    NineSliceCache::Pieces whole;
    whole.width = std::max(1, static_cast<int>(dst.w));
    whole.height = std::max(1, static_cast<int>(dst.h));
    const bool untinted = color.r >= 1.0f && color.g >= 1.0f && color.b >= 1.0f && color.a >= 1.0f;
    // At its own size a picture is a plain copy; tinted, a screenful of it is still copied as it is (SDL tints
    // a pixel as it copies it for little), rather than held a second time in its tint.
    if (whole.width == width && whole.height == height && (untinted || NineSliceCache::Large(width, height))) {
        return false;
    }
    whole.from[4] = {0, 0, width, height};
    whole.to[4] = {0, 0, whole.width, whole.height};
    return slices->Draw(entry.id, entry.texture, whole, ToSdl(color), {static_cast<int>(dst.x), static_cast<int>(dst.y)},
                        Shown());
}

SDL_Rect SceneDrawer::Shown() const
{
    SDL_Rect shown{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer, &shown.w, &shown.h);
    if (currentClip) {
        const SDL_Rect clip = ClipPixels(*currentClip);
        if (SDL_IntersectRect(&shown, &clip, &shown) != SDL_TRUE) {
            return SDL_Rect{0, 0, 0, 0};
        }
    }
    return shown;
}

void SceneDrawer::DrawFilled(const Image& image, const Rect& r, Color color, float scale)
{
    (void)scale;
    float amount = image.FillAmount();
    if (amount <= 0.0005f) {
        return;
    }
    float shown = 1;
    Vec2 native = SpriteCatalog::NativeSize(image.Sprite());
    if (native.x > 0 && native.y > 0) {
        shown = std::max(r.width / native.x, r.height / native.y);
    }
    const TextureCache::Entry* entry = textures->Get(image.Sprite(), shown);
    SDL_Texture* t = entry ? entry->texture : nullptr;
    SDL_Color vc = ToSdl(color);
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    // Points on the rectangle's edge may land a rounding error outside it, and SDL's software renderer
    // drops a whole triangle whose texture coordinates leave 0 to 1.
    auto uvOf = [&](Vec2 p) { return Vec2{Clamp01((p.x - r.x) / r.width), Clamp01((p.y - r.y) / r.height)}; };
    std::vector<SDL_Vertex> v;
    using M = Image::FillMethod;
    M method = image.GetFillMethod();
    int origin = image.FillOrigin();
    {
        // Radial: a fan around the centre (360), the middle of an edge (180) or a corner (90).
        Vec2 centre = r.Center();
        float start = 0, sweep = 2 * Pi;
        if (method == M::Radial360) {
            static constexpr float starts[4] = {-Pi / 2, 0, Pi / 2, Pi}; // bottom, right, top, left
            start = starts[std::clamp(origin, 0, 3)];
        } else if (method == M::Radial180) {
            sweep = Pi;
            static constexpr float starts[4] = {Pi, Pi / 2, 0, -Pi / 2};
            static constexpr float cx[4] = {0.5f, 0, 0.5f, 1}, cy[4] = {1, 0.5f, 0, 0.5f};
            int o = std::clamp(origin, 0, 3);
            centre = {r.x + r.width * cx[o], r.y + r.height * cy[o]};
            start = starts[o];
        } else {
            sweep = Pi / 2;
            static constexpr float starts[4] = {Pi / 2, 0, -Pi / 2, Pi};
            static constexpr float cx[4] = {0, 0, 1, 1}, cy[4] = {1, 0, 0, 1};
            int o = std::clamp(origin, 0, 3);
            centre = {r.x + r.width * cx[o], r.y + r.height * cy[o]};
            start = starts[o];
        }
        // Clockwise on screen is a falling angle (angles count counter-clockwise with y up); a partial fan
        // turned the other way starts from the far end of its range.
        float dir = image.FillClockwise() ? -1.0f : 1.0f;
        if (method != M::Radial360 && !image.FillClockwise()) {
            start -= sweep;
        }
        float total = sweep * amount;
        int steps = std::max(2, static_cast<int>(std::ceil(total / (Pi / 90))));
        Vec2 prev = RayToRectEdge(r, centre, start);
        for (int i = 1; i <= steps; ++i) {
            float a = start + dir * total * static_cast<float>(i) / static_cast<float>(steps);
            Vec2 next = RayToRectEdge(r, centre, a);
            AddVertex(v, centre, vc, uvOf(centre));
            AddVertex(v, prev, vc, uvOf(prev));
            AddVertex(v, next, vc, uvOf(next));
            prev = next;
        }
    }
    if (!v.empty()) {
        draws->Geometry(t, v.data(), static_cast<int>(v.size()));
    }
}

std::optional<Vec2> SceneDrawer::CanvasWorldToScreen(const Object& reference, Vec3 world, float scale) const
{
    const Rect& r = reference.Rect().screenRect;
    Vec2 pivot = reference.Rect().pivot;
    Vec2 anchor{r.x + r.width * pivot.x, r.y + r.height * (1 - pivot.y)};
    Vec3 origin = reference.Position();
    return Vec2{anchor.x + (world.x - origin.x) * scale, anchor.y - (world.y - origin.y) * scale};
}

void SceneDrawer::DrawParticles(const ParticleEffect& effect, const Object& object, float scale)
{
    const auto& particles = effect.Particles();
    if (particles.empty()) {
        return;
    }
    std::string sprite = effect.Sprite().empty() ? "Art/FX/Sparkle" : effect.Sprite();
    const TextureCache::Entry* entry = textures->Get(sprite, scale * 1.5f);
    const Rect& r = object.Rect().screenRect;
    Vec2 pivot = object.Rect().pivot;
    Vec2 anchor{r.x + r.width * pivot.x, r.y + r.height * (1 - pivot.y)};
    Color base = effect.GetColor();
    SDL_SetTextureBlendMode(entry ? entry->texture : nullptr, SDL_BLENDMODE_ADD);
    for (const auto& p : particles) {
        float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
        // Sparkles swell quickly and fade out.
        float alpha = base.a * (t < 0.15f ? t / 0.15f : 1 - (t - 0.15f) / 0.85f);
        float size = p.size * scale * (0.6f + 0.4f * std::sin(Pi * t));
        Vec2 at{anchor.x + p.offset.x * scale, anchor.y - p.offset.y * scale};
        SDL_FRect dst{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
        if (entry) {
            SDL_SetTextureColorMod(entry->texture, Byte(base.r), Byte(base.g), Byte(base.b));
            SDL_SetTextureAlphaMod(entry->texture, Byte(alpha));
            draws->Copy(entry->texture, nullptr, dst);
        } else {
            SDL_SetRenderDrawColor(renderer, Byte(base.r), Byte(base.g), Byte(base.b), Byte(alpha));
            draws->Fill(dst);
        }
    }
    if (entry) {
        SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
    }
}

void SceneDrawer::DrawTrail(const TrailRenderer& trail, const Object& object, float scale)
{
    const auto& points = trail.Points();
    if (points.size() < 2) {
        return;
    }
    std::vector<Vec2> screenPoints;
    screenPoints.reserve(points.size());
    for (const auto& p : points) {
        if (auto s = CanvasWorldToScreen(object, p.position, scale)) {
            screenPoints.push_back(*s);
        }
    }
    std::vector<SDL_Vertex> v;
    std::size_t n = screenPoints.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = screenPoints[i], b = screenPoints[i + 1];
        Vec2 d = b - a;
        float len = d.Length();
        if (len < 0.01f) {
            continue;
        }
        Vec2 normal{-d.y / len, d.x / len};
        // Oldest first: index 0 has the end colour and width.
        float ta = static_cast<float>(i) / static_cast<float>(n - 1);
        float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        auto colourAt = [&](float t) {
            Color e = trail.EndColor(), s = trail.StartColor();
            return ToSdl({Lerp(e.r, s.r, t), Lerp(e.g, s.g, t), Lerp(e.b, s.b, t), Lerp(e.a, s.a, t)});
        };
        float wa = Lerp(trail.EndWidth(), trail.StartWidth(), ta) * scale * 0.5f;
        float wb = Lerp(trail.EndWidth(), trail.StartWidth(), tb) * scale * 0.5f;
        SDL_Color ca = colourAt(ta), cb = colourAt(tb);
        Vec2 a0 = a + normal * wa, a1 = a - normal * wa, b0 = b + normal * wb, b1 = b - normal * wb;
        AddVertex(v, a0, ca);
        AddVertex(v, b0, cb);
        AddVertex(v, b1, cb);
        AddVertex(v, a0, ca);
        AddVertex(v, b1, cb);
        AddVertex(v, a1, ca);
    }
    if (!v.empty()) {
        draws->Geometry(nullptr, v.data(), static_cast<int>(v.size()));
    }
}

void SceneDrawer::DrawQuad(const QuadRenderer& quad, const std::array<Vec2, 4>& corners)
{
    float edge = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        edge = std::max(edge, (corners[k] - corners[(k + 1) % 4]).Length());
    }
    const Vec2 native = SpriteCatalog::NativeSize(quad.sprite);
    const float longest = std::max(native.x, native.y);
    const TextureCache::Entry* entry = textures->Get(quad.sprite, longest > 0 ? edge / longest : 1.0f);
    if (entry == nullptr || entry->texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(entry->texture, 255);
    DrawTexturedGrid(entry->texture, corners, ToSdl(quad.color));
}

void SceneDrawer::DrawTexturedGrid(SDL_Texture* texture, const std::array<Vec2, 4>& corners, SDL_Color shade)
{
    // A 4x4 grid keeps the affine texture mapping close to the perspective one.
    constexpr int n = 4;
    std::vector<SDL_Vertex> v;
    v.reserve(n * n * 6);
    auto at = [&](float s, float t) {
        Vec2 top = corners[0] + (corners[1] - corners[0]) * s;
        Vec2 bottom = corners[3] + (corners[2] - corners[3]) * s;
        return top + (bottom - top) * t;
    };
    // All first triangles of the cells, then all second ones: SDL's software renderer turns two
    // consecutive triangles that form an axis-aligned rectangle into a plain copy, which cannot turn
    // the texture, so a face lying square on screen with its texture turned would come out scrambled.
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                float s0 = static_cast<float>(i) / n, s1 = static_cast<float>(i + 1) / n;
                float t0 = static_cast<float>(j) / n, t1 = static_cast<float>(j + 1) / n;
                AddVertex(v, at(s0, t0), shade, {s0, t0});
                if (half == 0) {
                    AddVertex(v, at(s1, t0), shade, {s1, t0});
                    AddVertex(v, at(s1, t1), shade, {s1, t1});
                } else {
                    AddVertex(v, at(s1, t1), shade, {s1, t1});
                    AddVertex(v, at(s0, t1), shade, {s0, t1});
                }
            }
        }
    }
    draws->Geometry(texture, v.data(), static_cast<int>(v.size()));
}

void SceneDrawer::DrawCubes(const Camera& camera)
{
    struct Face {
        float depth;
        std::array<Vec2, 4> corners;
        std::array<float, 4> viewZ;
        float shade;
        // A cube's face, or a flat picture.
        const CubeRenderer* cube;
        int pips;
        const QuadRenderer* quad = nullptr;
    };
    std::vector<Face> faces;
    Vec3 camPos = camera.GetObject().Position();
    Vec3 camForward = camera.Forward();
    // Light from above, a little from the left and from the viewer's side.
    Vec3 light = Vec3{-0.35f, 1.0f, -0.55f}.Normalized();
    for (CubeRenderer* cube : Object::FindObjectsOfType<CubeRenderer>()) {
        if (!cube->IsActiveAndEnabled() || cube->layer < 0 || cube->layer > 31 ||
            !(camera.cullingMask & (1u << static_cast<unsigned>(cube->layer)))) {
            continue;
        }
        const Object& o = cube->GetObject();
        float h = cube->size * 0.5f;
        Vec3 centre = o.TransformPoint({});
        for (int f = 0; f < 6; ++f) {
            Vec3 axis = CubeRenderer::FaceAxis(f);
            Vec3 u = std::fabs(axis.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
            if (std::fabs(axis.z) > 0.5f) {
                u = {1, 0, 0};
            }
            Vec3 vdir = Vec3::Cross(axis, u);
            Vec3 faceCentre = o.TransformPoint(axis * h);
            Vec3 normal = (faceCentre - centre).Normalized();
            bool facing = camera.projection == Camera::Projection::Orthographic
                              ? Vec3::Dot(normal, camForward) < 0
                              : Vec3::Dot(normal, faceCentre - camPos) < 0;
            if (!facing) {
                continue;
            }
            Face face;
            face.cube = cube;
            face.pips = cube->facePips[static_cast<std::size_t>(f)];
            Vec3 local[4] = {axis * h - u * h + vdir * h, axis * h + u * h + vdir * h, axis * h + u * h - vdir * h,
                             axis * h - u * h - vdir * h};
            bool visible = true;
            for (int k = 0; k < 4; ++k) {
                auto p = camera.WorldToScreen(o.TransformPoint(local[k]), screen);
                if (!p) {
                    visible = false;
                    break;
                }
                face.corners[static_cast<std::size_t>(k)] = {p->x, p->y};
                face.viewZ[static_cast<std::size_t>(k)] = p->z;
            }
            if (!visible) {
                continue;
            }
            face.depth = camera.WorldToView(faceCentre).z;
            face.shade = 0.55f + 0.45f * std::max(0.0f, Vec3::Dot(normal, light));
            faces.push_back(face);
        }
    }
    for (QuadRenderer* quad : Object::FindObjectsOfType<QuadRenderer>()) {
        if (!quad->IsActiveAndEnabled() || quad->sprite.empty() ||
            !(camera.cullingMask & (1u << static_cast<unsigned>(quad->layer)))) {
            continue;
        }
        const bool facing = camera.projection == Camera::Projection::Orthographic ? quad->FacesOrthographic(camForward)
                                                                                  : quad->FacesPerspective(camPos);
        if (!facing) {
            continue;
        }
        Face face{};
        face.quad = quad;
        face.shade = 1;
        const std::array<Vec3, 4> corners = quad->WorldCorners();
        bool visible = true;
        for (std::size_t k = 0; k < 4 && visible; ++k) {
            auto p = camera.WorldToScreen(corners[k], screen);
            visible = p.has_value();
            if (p) {
                face.corners[k] = {p->x, p->y};
                face.viewZ[k] = p->z;
            }
        }
        if (!visible) {
            continue;
        }
        face.depth = camera.WorldToView(quad->GetObject().TransformPoint({})).z;
        faces.push_back(face);
    }
    // Painter's order: farthest first.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    for (const Face& face : faces) {
        if (face.quad != nullptr) {
            DrawQuad(*face.quad, face.corners);
            continue;
        }
        const CubeRenderer& cube = *face.cube;
        char key[64];
        const int keyLength = std::snprintf(key, sizeof key, "cube:%d:%d,%d,%d:%d,%d,%d", face.pips, Byte(cube.bodyColor.r),
                                            Byte(cube.bodyColor.g), Byte(cube.bodyColor.b), Byte(cube.pipColor.r),
                                            Byte(cube.pipColor.g), Byte(cube.pipColor.b));
        float edge = 0;
        for (int k = 0; k < 4; ++k) {
            edge = std::max(edge, (face.corners[static_cast<std::size_t>(k)] - face.corners[static_cast<std::size_t>((k + 1) % 4)]).Length());
        }
        const TextureCache::Entry* entry = textures->GetDrawing(
            std::string_view(key, static_cast<std::size_t>(std::clamp(keyLength, 0, static_cast<int>(sizeof key) - 1))),
            [&]() { return SpriteCatalog::DieFace(face.pips, cube.bodyColor, cube.pipColor); }, edge / 96.0f);
        SDL_Color shade = ToSdl({face.shade, face.shade, face.shade, cube.bodyColor.a});
        SDL_Texture* t = entry ? entry->texture : nullptr;
        if (t) {
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
        }
        DrawTexturedGrid(t, face.corners, shade);
    }
}

} // namespace eng
