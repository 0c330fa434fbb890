// Skins: choosing the shown child, dealing material options, and dressing the board.
#include "store/SkinHandler.h"

#include <algorithm>
#include <cmath>

#include "board/BoardContent.h"
#include "board/TileColorData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/Store.h"
#include "ui/UIBuild.h"

namespace crease {

namespace {

std::shared_ptr<const SkinLook> currentLook;
// The scene's object that applied the current look; gone once that scene has been left, and the
// new scene's screens are then in their own colours again.
engine::Ref<engine::GameObject> appliedBy;

bool SameColour(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 0.004f && std::fabs(a.g - b.g) < 0.004f && std::fabs(a.b - b.b) < 0.004f;
}

// The screens that lie straight on the board's background: the HUD and the start screen. Their
// own cards and buttons keep their colours.
bool OnBackground(const engine::GameObject& o, bool ownImageCounts) {
    const engine::Transform* root = &o.transform;
    while (root->Parent()) root = root->Parent();
    const std::string& screen = root->gameObject()->name;
    if (screen != "HUD" && screen != "Start Screen") return false;
    for (const engine::Transform* t = &o.transform; t; t = t->Parent()) {
        const engine::Image* image = t->gameObject()->GetComponent<engine::Image>();
        if (image && image->color.a > 0.6f && (ownImageCounts || t->gameObject() != &o)) return false;
    }
    return true;
}

// The screens' texts and dark buttons that sit straight on the background follow its ink, so a
// dark skin keeps them readable.
void ApplyInk(engine::World& world, engine::Color from, const SkinLook& look) {
    // Secondary lines keep their step back from the main ink.
    const engine::Color fromSoft = ui::Palette::InkSoft;
    const engine::Color soft = engine::Color::Lerp(look.backgroundInk, look.background, 0.3f);
    for (engine::Text* text : world.FindObjectsOfType<engine::Text>(true)) {
        if (!OnBackground(*text->gameObject(), true)) continue;
        if (SameColour(text->color, from))
            text->color = look.backgroundInk.WithAlpha(text->color.a);
        else if (SameColour(text->color, fromSoft) && !SameColour(from, fromSoft))
            text->color = soft.WithAlpha(text->color.a);
    }
    for (engine::Button* button : world.FindObjectsOfType<engine::Button>(true)) {
        auto* face = dynamic_cast<engine::Image*>(button->targetGraphic.Get());
        if (!face || !SameColour(face->color, from) || !OnBackground(*button->gameObject(), false)) continue;
        face->color = look.backgroundInk.WithAlpha(face->color.a);
        for (engine::Text* label : button->gameObject()->GetComponentsInChildren<engine::Text>(true))
            label->color = look.background.WithAlpha(label->color.a);
    }
}

// The scene an object lives in. Every object of this game that carries a skin lives in the loaded
// scene.
std::string SceneOf(const engine::Component& c) {
    return c.world().ActiveSceneName();
}

}  // namespace

// ---------------------------------------------------------------- SkinOption

engine::MaterialPtr SkinOption::Materials(int i) const {
    if (materials.empty()) return nullptr;
    const std::size_t index =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(i, 0)), materials.size() - 1);
    return materials[index];
}

// ---------------------------------------------------------------- SkinData

void SkinData::Initilize() {
    if (MaterialHandler* handler = MaterialHandler::Get.Get()) {
        handler->Register(static_cast<int>(options.size()));
        SetupMaterials(handler->Index(SceneOf(*this)));
    }
    if (look) {
        ApplyLook(*look, palette.get());
        appliedBy = gameObject();
    }
}

void SkinData::SetupMaterials(int optionNumber) {
    if (optionNumber < 1 || optionNumber > static_cast<int>(options.size())) return;
    const SkinOption& option = options[static_cast<std::size_t>(optionNumber - 1)];
    for (std::size_t i = 0; i < renderers.size(); ++i)
        if (engine::MeshRenderer* r = renderers[i].Get())
            r->sharedMaterial = option.Materials(static_cast<int>(i));
}

void SkinData::OnEditorSkinIndex() {
    SetupMaterials(currentSkin);
}

const std::vector<std::int32_t>& SkinData::SkinSelectoinMenu() {
    optionsIndexList.clear();
    for (std::size_t i = 1; i <= options.size(); ++i)
        optionsIndexList.push_back(static_cast<std::int32_t>(i));
    return optionsIndexList;
}

std::shared_ptr<const SkinLook> SkinData::CurrentLook() {
    return currentLook;
}

void SkinData::ApplyLook(const SkinLook& look, TileColorData* palette) {
    // What the screens were drawn with until now: the last look's ink, or the screens' own.
    const bool sameScene = currentLook && appliedBy.Get();
    const engine::Color previousInk = sameScene ? currentLook->backgroundInk : SkinLook{}.backgroundInk;
    currentLook = std::make_shared<SkinLook>(look);
    // The shared materials of the numbers: every tile holds one of these, so recolouring them
    // dresses the whole board, and the tiles merges and undos make later, in one step.
    if (palette)
        for (std::size_t i = 0; i < palette->tileColors.size() && i < look.tileColors.size(); ++i)
            if (palette->tileColors[i]) palette->tileColors[i]->color = look.tileColors[i];
    engine::World* world = engine::World::Current();
    if (!world) return;
    for (TileNumberStyle* style : world->FindObjectsOfType<TileNumberStyle>(true)) {
        style->lightInk = look.lightInk;
        style->darkInk = look.darkInk;
    }
    for (engine::Camera* camera : world->FindObjectsOfType<engine::Camera>(true))
        if (camera->gameObject()->tag == "MainCamera") camera->backgroundColor = look.background;
    // The start screen's veil quietens the board in the background's own colour.
    for (engine::Image* image : world->FindObjectsOfType<engine::Image>(true))
        if (image->gameObject()->name == "Veil") image->color = look.background.WithAlpha(image->color.a);
    ApplyInk(*world, previousInk, look);
}

// ---------------------------------------------------------------- SkinHandler

void SkinHandler::OnEnable() {
    InitializeData();
    SetupSkin();
}

void SkinHandler::InitializeData() {
    Store* store = Store::Get.Get();
    selectedItem = store ? store->CurrentItem() : nullptr;
}

void SkinHandler::SetupSkin() {
    std::vector<SkinData*> shown;
    for (const engine::Ref<SkinData>& ref : skins) {
        SkinData* skin = ref.Get();
        if (!skin) continue;
        const bool mine = skin->itemData == selectedItem;
        skin->gameObject()->SetActive(mine);
        if (mine) shown.push_back(skin);
    }
    for (SkinData* skin : shown) skin->Initilize();
}

void SkinHandler::OnSelectedCallback(ItemDataPtr item) {
    selectedItem = std::move(item);
    SetupSkin();
}

void SkinHandler::UpdateHandler() {
    skins.clear();
    for (SkinData* skin : gameObject()->GetComponentsInChildren<SkinData>(true)) skins.emplace_back(skin);
}

void SkinHandler::EditorSkinSelector() {
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (SkinData* skin = skins[i].Get())
            skin->gameObject()->SetActive(skinIndex == static_cast<std::int32_t>(i + 1));
}

// ---------------------------------------------------------------- MaterialHandler

void MaterialHandler::Awake() {
    Get = this;
}

void MaterialHandler::OnDestroy() {
    if (Get == this) Get = nullptr;
}

void MaterialHandler::Register(int count) {
    if (!indexList.empty() || count <= 0) return;
    for (int i = 1; i <= count; ++i) indexList.push_back(i);
}

int MaterialHandler::Index(const std::string& sceneCaller) {
    if (sceneCaller == SceneOf(*this)) return -1;
    if (indexList.empty()) return -1;
    indexReference = indexList.front();
    indexList.erase(indexList.begin());
    return indexReference;
}

}  // namespace crease
