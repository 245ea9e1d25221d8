/*
 * Turns the argument list into Options, or into an error message for the first thing it cannot
 * accept. A leading command word picks the command, and with it which options are known; without
 * one the command is Play. One pass then reads the options from left to right, a repeated option
 * replacing its earlier value. Rules that span several options are checked after that pass, and
 * the environment has its say last.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "app/GiveOption.h"

namespace app {
namespace {

// The whole string has to be a number: "12" gives 12, while "12x", "+5", an empty string and a
// value too large for int give nothing. A leading minus is accepted, so each caller checks its own
// range.
std::optional<int> ParseInt(const std::string& s) {
    int value = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string UsageText() {
    return "usage: pearlfall [options]\n"
           "       pearlfall level-info --world W (--level L | --levels A-B) [--data-dir DIR]\n"
           "       pearlfall autoplay --world W --level L [--seed S] [--unlimited]\n"
           "                          [--give Rainbow:N,Bomb:N,Propeller:N]\n"
           "       pearlfall autoplay --levels N [--data-dir DIR] [--seed S] [--attempts N]\n"
           "                          (a whole session from the boot scene on, until N levels are won)\n"
           "options:\n"
           "  --headless            run without a window\n"
           "  --frames N            run N frames, then quit as a player would (pause, save)\n"
           "  --dev                 dev mode: diagnostic logging and developer shortcuts (or "
           "PEARLFALL_DEV=1)\n"
           "  --data-dir DIR        keep the save (save.db) in DIR\n"
           "  --scene NAME          start in the named scene\n"
           "  --window WxH          window size in pixels (default 540x960)\n"
           "  --world W --level L   play that level (world and level index, from 0)\n"
           "  --screenshot FILE     render offscreen and write the last frame as a PNG\n"
           "  --stats               print one JSON line of render statistics per frame\n"
           "  --bot                 the bot plays the level (watch it, or take its screenshots)\n"
           "  --level-screen S      go straight into the level's 'continue' or 'won' screen\n"
           "  --startup-times       print when the first frame was drawn and when a level first took\n"
           "                        input, in milliseconds after the start, as one JSON line\n"
           "  --help                this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    std::size_t i = 0;
    // Only the first argument can be a command; further on the same word is either an option's
    // value or an unknown option. Both commands imply running without a window.
    if (!args.empty() && args[0] == "level-info") {
        o.command = Command::LevelInfo;
        o.headless = true;
        i = 1;
    } else if (!args.empty() && args[0] == "autoplay") {
        o.command = Command::Autoplay;
        o.headless = true;
        i = 1;
    }
    // Hands back a copy of the result with the message set. The options read before the failure
    // are still in it, so a caller has to look at the error first.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // Its form is not checked here: "--scene --dev" makes "--dev" the scene name. The
        // reference a still names the option afterwards, since it is bound to the element and not
        // to i.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option further along is still an error. The
            // flag also lifts the checks for required options below.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--frames") {
            if (!value(v)) return fail("--frames needs a number of frames");
            auto n = ParseInt(v);
            // Negative counts are refused because a negative value in Options means that no count
            // was given; 0 is allowed.
            if (!n || *n < 0) return fail("--frames: '" + v + "' is not a number of frames");
            o.frames = *n;
        } else if (a == "--data-dir") {
            // An empty name is refused because an empty dataDir stands for the platform's default
            // folder.
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs a size such as 540x960");
            // The first 'x' splits the size: "800x600" gives 800 and 600. Without an 'x' both
            // sides stay empty, and in "800x600x2" the height part "600x2" is not a number. Each
            // side may be 64 to 8192, both included.
            const auto x = v.find('x');
            auto w = x == std::string::npos ? std::nullopt : ParseInt(v.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : ParseInt(v.substr(x + 1));
            if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
                return fail("--window: '" + v + "' is not a size such as 540x960");
            o.windowWidth = *w;
            o.windowHeight = *h;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (o.command == Command::Play && a == "--startup-times") {
            // Options that belong to certain commands test the command in their condition, so
            // under another command they fall through to the unknown option error.
            o.startupTimes = true;
        } else if (o.command == Command::Play && a == "--bot") {
            o.bot = true;
        } else if ((o.command == Command::Play || o.command == Command::Autoplay) && a == "--level-screen") {
            if (!value(v) || (v != "continue" && v != "won"))
                return fail("--level-screen needs 'continue' or 'won'");
            o.levelScreen = v;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--world") {
            if (!value(v)) return fail("--world needs a world index");
            auto n = ParseInt(v);
            if (!n || *n < 0) return fail("--world: '" + v + "' is not a world index");
            o.world = *n;
        } else if (a == "--level") {
            if (!value(v)) return fail("--level needs a level index");
            auto n = ParseInt(v);
            if (!n || *n < 0) return fail("--level: '" + v + "' is not a level index (0 or more)");
            // A single level is stored as a range of one, the same as "--levels 5-5" for level 5.
            // The levelGiven flag tells a chosen level 0 from the default 0.
            o.levelFirst = o.levelLast = *n;
            o.levelGiven = true;
        } else if (o.command == Command::LevelInfo && a == "--levels") {
            if (!value(v)) return fail("--levels needs a range such as 0-500");
            // The first dash splits the range: "3-7" gives 3 and 7. In "-3-7" the part before that
            // dash is empty, so it is refused, as is a lone "5" without a dash.
            const auto dash = v.find('-');
            auto first = dash == std::string::npos ? std::nullopt : ParseInt(v.substr(0, dash));
            auto last = dash == std::string::npos ? std::nullopt : ParseInt(v.substr(dash + 1));
            if (!first || !last || *first < 0 || *last < *first)
                return fail("--levels: '" + v + "' is not a range A-B with 0 <= A <= B");
            o.levelFirst = *first;
            o.levelLast = *last;
            o.levelGiven = true;
        } else if (o.command == Command::Autoplay && a == "--levels") {
            if (!value(v)) return fail("--levels needs a number of levels");
            auto n = ParseInt(v);
            // Here --levels is a count, not a range. It has to be at least 1 because 0 in
            // sessionLevels means a single level is played.
            if (!n || *n < 1) return fail("--levels: '" + v + "' is not a number of levels (1 or more)");
            o.sessionLevels = *n;
        } else if (o.command == Command::Autoplay && a == "--attempts") {
            if (!value(v)) return fail("--attempts needs a number of attempts");
            auto n = ParseInt(v);
            if (!n || *n < 1) return fail("--attempts: '" + v + "' is not a number of attempts (1 or more)");
            o.sessionAttempts = *n;
        } else if (o.command == Command::LevelInfo && a == "--build") {
            o.build = true;
        } else if (o.command == Command::Autoplay && a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            auto n = ParseInt(v);
            // Negative seeds are accepted; only text that is not an int is refused.
            if (!n) return fail("--seed: '" + v + "' is not a number");
            o.seed = *n;
        } else if (o.command == Command::Autoplay && a == "--unlimited") {
            o.unlimited = true;
        } else if (o.command == Command::Autoplay && a == "--give") {
            if (!value(v)) return fail("--give needs Rainbow:N,Bomb:N,Propeller:N");
            // GiveOption writes its own error text, which is passed on unchanged. A second --give
            // replaces the whole stock of the first one and does not add to it.
            GiveOption give = GiveOption::Parse(v);
            if (!give.error.empty()) return fail(give.error);
            o.give = std::move(give.counts);
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Required options are checked after the loop so that they may come in any order, and skipped
    // with --help so that the command's help needs nothing else.
    if (o.command == Command::LevelInfo && !o.help) {
        if (!o.world) return fail("level-info needs --world W");
        if (!o.levelGiven) return fail("level-info needs --level L or --levels A-B");
    }
    if (o.command == Command::Autoplay && !o.help && o.sessionLevels > 0) {
        // A session plays on from the save's own progress.
        if (o.world || o.levelGiven)
            return fail("autoplay --levels plays from the save; it takes no --world or --level");
    } else if (o.command == Command::Autoplay && !o.help) {
        // Without these two checks RunAutoplay would fall back to world 0 and level 0.
        if (!o.world) return fail("autoplay needs --world W");
        if (!o.levelGiven) return fail("autoplay needs --level L");
    }
    // The variable can only switch dev mode on: any value other than "1" leaves the result of
    // --dev as it is.
    if (const char* dev = std::getenv("PEARLFALL_DEV"); dev && std::string(dev) == "1") o.dev = true;
    return result;
}

}  // namespace app
