/*
 * Fills one index with the entries of five template families, each reading the same library. The
 * filling step serves both a fresh index made by the asset's factory and one that is already in
 * use.
 */
#include "content/templates/GameIndex.h"

#include <memory>

#include "content/templates/BonusCoinTemplates.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/SatelliteTemplates.h"
#include "content/templates/ShieldTemplates.h"
#include "content/templates/SpecialTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/resources/Resources.h"
#include "game/state/Index.h"

namespace content {

namespace {

void Fill(game::Index& index, const TemplateLibrary& library) {
    PlanetTemplates::FillIndex(index, library);
    SatelliteTemplates::FillIndex(index, library);
    ShieldTemplates::FillIndex(index, library);
    BonusCoinTemplates::FillIndex(index, library);
    SpecialTemplates::FillIndex(index, library);
}

}  // namespace

void GameIndex::Register(TemplateLibrary& library) {
    // The library must outlive the asset: in the game it is the process's shared one.
    engine::Resources::RegisterAsset<game::Index>("Index", [&library] {
        auto index = std::make_shared<game::Index>();
        Fill(*index, library);
        return index;
    });
    // The factory runs for an index that is still to be loaded. One that is loaded already gets
    // its entries here, on the same object.
    if (game::Index::IsLoaded()) Fill(game::Index::instance(), library);
}

}  // namespace content
