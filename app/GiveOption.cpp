/*
 * Turns the text of the --give option into a count per special ball kind, or into an error message
 * with no counts. Parse walks the text entry by entry, splits each at its first colon and stops at
 * the first fault. Kinds are matched against GiveOption::Name, so reading and writing share one
 * spelling.
 */
#include "app/GiveOption.h"

#include <charconv>

namespace app {

namespace {

// The match is exact and case-sensitive, and out keeps its value when nothing matches. Normal is
// not in the list, so Normal:2 is refused.
bool KindNamed(std::string_view name, game::BallType& out) {
    for (game::BallType type : {game::BallType::Rainbow, game::BallType::Bomb, game::BallType::Propeller})
        if (name == GiveOption::Name(type)) {
            out = type;
            return true;
        }
    return false;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

const char* GiveOption::Name(game::BallType type) {
    switch (type) {
        case game::BallType::Rainbow:
            return "Rainbow";
        case game::BallType::Bomb:
            return "Bomb";
        case game::BallType::Propeller:
            return "Propeller";
        default:
            return "Normal";
    }
}

GiveOption GiveOption::Parse(std::string_view text) {
    GiveOption result;
    // Drops the kinds already accepted, so a fault in a later entry leaves none of the earlier
    // ones behind.
    auto fail = [&result](std::string message) {
        result.counts.clear();
        result.error = "--give: " + std::move(message);
        return result;
    };
    if (Trimmed(text).empty()) return fail("needs kinds and counts such as Bomb:3,Propeller:3");
    std::size_t start = 0;
    // The <= lets a trailing comma be noticed: "Bomb:3," has size 7 and start becomes 7, so the
    // empty last entry is reported. After the last entry start is size + 1, which ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = Trimmed(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) return fail("an empty entry in '" + std::string(text) + "'");
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            return fail("'" + std::string(item) + "' is not KIND:COUNT (for example Bomb:3)");
        const std::string_view name = Trimmed(item.substr(0, colon));
        const std::string_view number = Trimmed(item.substr(colon + 1));
        game::BallType type{};
        if (!KindNamed(name, type))
            return fail("'" + std::string(name) + "' is not a special ball (Rainbow, Bomb or Propeller)");
        if (result.counts.count(type)) return fail(std::string(name) + " is given twice");
        int count = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), count);
        // from_chars stops at the first character it cannot use, so 3x is caught by end, and a
        // number too large for int by ec.
        if (number.empty() || ec != std::errc() || end != number.data() + number.size() || count < 0 ||
            count > kMaxCount)
            return fail("'" + std::string(number) + "' is not a count from 0 to " +
                        std::to_string(kMaxCount) + " for " + std::string(name));
        result.counts[type] = count;
    }
    return result;
}

}  // namespace app
