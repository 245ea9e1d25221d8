#pragma once
// Where a text step writes when it names no text element: the first one on its sequence's object or
// below it.
namespace engine {
class FeedbackStep;
class TextRenderer;
}  // namespace engine

namespace Kettlewick {

class FeedbackTextTarget {
  public:
    static engine::TextRenderer* FindOnOwner(const engine::FeedbackStep& step);
};

}  // namespace Kettlewick
