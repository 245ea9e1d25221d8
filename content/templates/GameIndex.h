#pragma once
// The game's registry as content authors it: the "Index" asset, filled from the template library.
namespace content {

class TemplateLibrary;

struct GameIndex {
    // Registers the "Index" asset over the library, which must outlive it. A registry already in use is
    // filled in place, so the listeners of its channels stay connected.
    static void Register(TemplateLibrary& library);
};

}  // namespace content
