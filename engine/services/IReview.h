#pragma once
// The store's in-app review prompt: a review flow is requested first (it yields a handle), then
// launched with that handle. Both complete through their callbacks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

class IReview {
  public:
    enum class Error { None, NoNetwork, StoreUnavailable, InvalidHandle, Internal };
    struct Handle {
        uint64_t id = 0;
    };
    using RequestDone = std::function<void(std::optional<Handle> handle, Error error)>;
    using LaunchDone = std::function<void(Error error)>;

    virtual ~IReview() = default;
    virtual void RequestReviewFlow(RequestDone done) = 0;
    virtual void LaunchReviewFlow(Handle handle, LaunchDone done) = 0;

    static std::string_view ErrorName(Error error) {
        switch (error) {
            case Error::None:
                return "None";
            case Error::NoNetwork:
                return "NoNetwork";
            case Error::StoreUnavailable:
                return "StoreUnavailable";
            case Error::InvalidHandle:
                return "InvalidHandle";
            case Error::Internal:
                return "Internal";
        }
        return "Unknown";
    }
};

}  // namespace engine
