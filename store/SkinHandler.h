// Putting the selected store item on screen. A skinnable object carries a SkinHandler with one
// SkinData child per store item; the handler shows the child of the selected item and hides the
// others, and the shown child dresses its meshes with one of its material options, dealt out by
// the scene's MaterialHandler.
//
// The board is skinned through its palette: the tiles of every number share one material per
// number, so a board skin recolours those shared materials (every tile on the board and every tile
// a merge or an undo makes later shows it at once), sets the numbers' inks and colours the
// backdrop. Its option's materials carry the skin's colours in palette order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "store/ItemData.h"
#include "store/StoreCatalogue.h"

namespace crease {

class TileColorData;

struct SkinOption {
    std::vector<engine::MaterialPtr> materials;
    // Entry min(i, count - 1): a renderer beyond the list's end receives the last material.
    engine::MaterialPtr Materials(int i) const;
};

class SkinData : public engine::Behaviour<SkinData> {
  public:
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    ItemDataPtr itemData;
    std::int32_t currentSkin = 1;
    std::vector<SkinOption> options;
    std::vector<std::int32_t> optionsIndexList;
    // A board skin: the look it gives the board and the palette it recolours; none for a skin that
    // only dresses its renderers.
    std::shared_ptr<const SkinLook> look;
    std::shared_ptr<TileColorData> palette;

    const ItemDataPtr& Data() const { return itemData; }
    void Initilize();
    void SetupMaterials(int optionNumber);
    void OnEditorSkinIndex();
    const std::vector<std::int32_t>& SkinSelectoinMenu();

    // The look shown on the board last, for what is built after it (none before any).
    static std::shared_ptr<const SkinLook> CurrentLook();
    // Gives the loaded scene's board the look: palette, inks, background.
    static void ApplyLook(const SkinLook& look, TileColorData* palette);
};

class SkinHandler : public engine::Behaviour<SkinHandler> {
  public:
    std::int32_t skinIndex = 1;
    std::vector<engine::Ref<SkinData>> skins;
    ItemDataPtr selectedItem;

    void OnEnable() override;
    void InitializeData();
    void SetupSkin();
    void OnSelectedCallback(ItemDataPtr item);
    void UpdateHandler();
    int SkinsCount() const { return static_cast<int>(skins.size()); }
    void EditorSkinSelector();
};

class MaterialHandler : public engine::Behaviour<MaterialHandler> {
  public:
    static inline engine::Ref<MaterialHandler> Get;

    std::vector<std::int32_t> indexList;
    std::int32_t indexReference = 0;

    void Awake() override;
    void OnDestroy() override;
    void Register(int count);
    int Index(const std::string& sceneCaller);
};

}  // namespace crease
