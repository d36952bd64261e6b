/*
 * Dresses one score panel for its value and colour: number texture, glass, rim, flag and chest.
 * Init may run again on the same panel; the texture is created and attached the first time only,
 * then repainted through PaintNumber, which draws from the stored value and colour.
 */
#include "game/ending/EndingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/EndingPhotobooth.h"
#include "game/ending/FinishSequence.h"

namespace vorlin {

namespace {

int StepValue() {
    const FinishSequence* f = FinishSequence::Instance;
    // Init divides by this, so a zero or negative step falls back to 10.
    return f && f->EndingPanelStepValue > 0 ? f->EndingPanelStepValue : 10;
}

int StartValue() {
    return FinishSequence::Instance ? FinishSequence::Instance->EndingPanelStartValue : 10;
}

Color Shade(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

// Materials a panel owns (its number texture and colours are its own).
Material* OwnMaterial(Renderer* r, size_t index) {
    if (!r || index >= r->sharedMaterials.size() || !r->sharedMaterials[index]) return nullptr;
    return r->sharedMaterials[index].get();
}

}  // namespace

void EndingPanel::Init(const glm::vec3& localPos, int value, const Color& col) {
    transform().SetLocalPosition(localPos);
    _value = value;
    color_ = col;
    ++initialisations_;
    if (!_texture) {
        _texture = RenderTexture::Create(kTextureSize, kTextureSize, "panel number");
        // Captures a Ref and tests it, not a bare this, because the texture may ask for a repaint
        // when the panel is gone.
        _texture->SetRepaint([panel = Ref<EndingPanel>(this)] {
            if (EndingPanel* p = panel.Get()) p->PaintNumber();
        });
        if (Material* face = OwnMaterial(GlassRenderer, 1)) face->SetMainTexture(_texture);
        if (Flag && Flag->Renderer)
            if (Material* banner = OwnMaterial(Flag->Renderer, 1)) banner->SetMainTexture(_texture);
    }
    // Must follow the assignments to _value and color_, which PaintNumber reads.
    PaintNumber();
    if (Material* sides = OwnMaterial(GlassRenderer, 0)) sides->SetColor(Shade(col, 0.85f));
    if (Material* rim = OwnMaterial(FrameRenderer, 0)) rim->SetColor(Color::Lerp(col, Color::White(), 0.55f));

    if (Flag) {
        // Flags alternate from step to step. With step and start both 10, value 20 gives q = 2 and
        // 2 - 10 = -8, even, so shown; value 30 gives -7, so hidden. Adding 2 before the second %
        // turns the -1 remainder of negative odd numbers into 1.
        const int q = value / StepValue();
        const bool shown = ((q - StartValue()) % 2 + 2) % 2 == 0;
        Flag->gameObject().SetActive(shown);
        if (shown && Flag->Renderer)
            if (Material* cloth = OwnMaterial(Flag->Renderer, 0)) cloth->SetColor(Shade(col, 0.9f));
    }
    if (ChestHolder) {
        // The limit is inclusive: 40 hides the chest, 50 shows it. The reset clears what an
        // earlier Init with a higher value set up.
        if (value <= 40) {
            ChestHolder->ResetChest();
            ChestHolder->gameObject().SetActive(false);
        } else {
            ChestHolder->Init(col, value);
            ChestHolder->gameObject().SetActive(true);
        }
    }
}

void EndingPanel::PaintNumber() {
    if (EndingPhotobooth* booth = EndingPhotobooth::Instance)
        booth->GenerateNumberTexture(_value, color_, _texture, false);
}

}  // namespace vorlin
