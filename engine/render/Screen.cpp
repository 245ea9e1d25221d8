/*
 * Keeps one width and height for the whole program; SetSize replaces both or neither, so they stay
 * at least 1 and Aspect cannot divide by zero.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;

}  // namespace

int Screen::Width() {
    return gWidth;
}
int Screen::Height() {
    return gHeight;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error(
            Log::Cat("Screen: ", width, " x ", height, " is not a size; keeping ", gWidth, " x ", gHeight));
        return;
    }
    gWidth = width;
    gHeight = height;
}

}  // namespace engine
