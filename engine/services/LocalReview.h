#pragma once
// The review prompt without a store: a requested flow yields a handle at once, launching it with a
// handle it issued counts one prompt shown. It can be told to fail the next request.
#include <cstdint>

#include "engine/services/IReview.h"

namespace engine {

class LocalReview : public IReview {
  public:
    void RequestReviewFlow(RequestDone done) override;
    void LaunchReviewFlow(Handle handle, LaunchDone done) override;

    void FailNextRequest(Error error) { _failNext = error; }
    int PromptsShown() const { return _shown; }

  private:
    uint64_t _lastIssued = 0;
    Error _failNext = Error::None;
    int _shown = 0;
};

}  // namespace engine
