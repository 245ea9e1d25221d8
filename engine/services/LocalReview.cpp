#include "engine/services/LocalReview.h"

namespace engine {

void LocalReview::RequestReviewFlow(RequestDone done) {
    const Error error = _failNext;
    _failNext = Error::None;
    if (!done) return;
    if (error != Error::None) {
        done(std::nullopt, error);
        return;
    }
    done(Handle{++_lastIssued}, Error::None);
}

void LocalReview::LaunchReviewFlow(Handle handle, LaunchDone done) {
    // Only a handle this store issued is good, and each only once it was issued.
    const bool valid = handle.id != 0 && handle.id <= _lastIssued;
    if (valid) ++_shown;
    if (done) done(valid ? Error::None : Error::InvalidHandle);
}

}  // namespace engine
