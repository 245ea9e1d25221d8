/*
 * Copies the source's text and layout onto the text beside this component at start and on each
 * update; if either is missing, nothing changes.
 */
#include "content/templates/HudTextShadow.h"

#include "engine/core/Object.h"
#include "engine/render/TextRenderer.h"

namespace content {

void HudTextShadow::Follow() {
    const engine::TextRenderer* from = source.Get();
    auto* to = GetObject().GetComponent<engine::TextRenderer>();
    if (!from || !to) return;
    if (to->text != from->text) to->text = from->text;
    to->fontSize = from->fontSize;
    to->alignment = from->alignment;
    to->verticalAlignment = from->verticalAlignment;
    to->wrapWidth = from->wrapWidth;
    to->lineSpacing = from->lineSpacing;
    to->maxVisibleCharacters = from->maxVisibleCharacters;
    // The alpha scales with the source's, so both fade together: 0.5 gives 0.275.
    to->color = engine::Color(0.0f, 0.0f, 0.08f, kAlpha * from->color.a);
}

}  // namespace content
