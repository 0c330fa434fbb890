// The store's screens, in canvas units of the 1080 x 1920 reference screen.
#include "ui/StoreScreens.h"

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "flow/GameController.h"
#include "flow/ScoreManager.h"
#include "store/ControlButton.h"
#include "store/Item.h"
#include "store/Store.h"
#include "store/UnlockManager.h"
#include "ui/MenuAnimations.h"
#include "ui/UIBuild.h"

namespace crease::ui {

namespace {

using engine::Vec2;

// The store tiles' looks by status.
constexpr engine::Color LockedBorder = engine::Color::FromHex(0xC9C1B3);
constexpr engine::Color LockedBackground = engine::Color::FromHex(0xE9E3D8);
constexpr engine::Color UnlockedBorder = engine::Color::FromHex(0xDDD5C7);
constexpr engine::Color UnlockedBackground = engine::Color::FromHex(0xFFFBF3);
constexpr engine::Color SelectedBorder = Palette::Calm;
constexpr engine::Color SelectedBackground = engine::Color::FromHex(0xE3ECF7);
constexpr engine::Color RouletteBorder = Palette::Gold;
constexpr engine::Color RouletteBackground = engine::Color::FromHex(0xFFF1C2);

// The layout depends on three columns in two further places: the grid's width is written as three
// cells and two gaps, and the tile placement subtracts 1 from the column to centre the row. Change
// all of them together.
constexpr int GridColumns = 3;
// With the gap, tiles repeat every 324 units across and 344 down. Three columns take 948 units,
// which fits the 1000 unit panel with 26 to spare on each side.
constexpr Vec2 CellSize{300.0f, 320.0f};
constexpr float CellGap = 24.0f;

// Builds a track's curve from time and value pairs, added in the order given. The remaining two
// fields of each keyframe stay zero, so a track is shaped just by the points listed at the call.
engine::AnimationCurve Keys(std::initializer_list<std::pair<float, float>> points) {
    engine::AnimationCurve curve;
    for (const auto& [t, v] : points) curve.AddKey(engine::Keyframe{t, v, 0.0f, 0.0f});
    return curve;
}

// "Idle" (hidden), "MP Fade-in" and "MP Fade-out" of a window: the window's object is shown for
// the fade-in and hidden once the fade-out has shrunk its card away.
void AddWindowStates(engine::Animator* animator, const std::string& window, const std::string& card) {
    // Both windows take their timing from the same two constants, so the store and the unlock
    // window open and close at the same pace.
    const float in = MenuAnimations::ShowSeconds, out = MenuAnimations::HideSeconds;
    auto idle = engine::AnimationClip::Create("Idle", 0.0f);
    idle->AddTrack(window, engine::AnimatedProperty::Active, Keys({{0.0f, 0.0f}}));
    auto show = engine::AnimationClip::Create("MP Fade-in", in);
    // The second key holds the window active to the clip's end, while the card's scale is still
    // moving.
    show->AddTrack(window, engine::AnimatedProperty::Active, Keys({{0.0f, 1.0f}, {in, 1.0f}}));
    // The card grows slightly past its size, to 1.04 at 70% of the clip, and then settles to
    // exactly 1, the scale from which the fade-out starts.
    show->AddTrack(card, engine::AnimatedProperty::LocalScale,
                   Keys({{0.0f, MenuAnimations::ShowStartScale}, {in * 0.7f, 1.04f}, {in, 1.0f}}));
    auto hide = engine::AnimationClip::Create("MP Fade-out", out);
    // The key at 99.9% of the clip keeps the value at 1 until just before the end. Without it the
    // curve would slope from 1 down to 0 over the whole clip, and the window could vanish before
    // its card had shrunk.
    hide->AddTrack(window, engine::AnimatedProperty::Active,
                   Keys({{0.0f, 1.0f}, {out * 0.999f, 1.0f}, {out, 0.0f}}));
    hide->AddTrack(card, engine::AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}, {out, 0.0f}}));
    // Unscaled time keeps the windows opening and closing while the game's time scale is slowed or
    // zero.
    animator->updateMode = engine::AnimationUpdateMode::UnscaledTime;
    animator->AddState("Idle", idle);
    animator->AddState("MP Fade-in", show);
    animator->AddState("MP Fade-out", hide);
}

// A card: a soft shadow under a paper face. The front end rounds a shape's corners by a share of
// its shorter side, so a large card is a square-cornered middle between two rounded strips.
engine::RectTransform* AddCard(engine::World& world, engine::Transform* parent, const std::string& name,
                               Vec2 size, engine::Color colour = Palette::Paper) {
    // The strip's height is chosen so that the rounding share of 0.22 gives the wanted radius: 40
    // / 0.22 is about 181.8, and 22% of that is 40. This holds while the height is the strip's
    // shorter side, so a card must be wider than about 182 units.
    constexpr float radius = 40.0f, strip = radius / 0.22f;
    engine::RectTransform* card = MakeRect(world, name, parent, Centre, {0, 0}, size);
    // Adds a rounded strip as wide as the card. Anchor and pivot share the same edge, so the strip
    // grows inwards from the card's top or bottom and the offset is measured from that edge.
    auto edge = [&](const std::string& part, bool top, Vec2 offset, engine::Color c, bool raycast) {
        engine::GameObject* o = world.CreateObject(part, &card->transform());
        auto* rect = o->AddComponent<engine::RectTransform>();
        const float y = top ? 1.0f : 0.0f;
        rect->SetAnchors({0.0f, y}, {1.0f, y});
        rect->SetPivot({0.5f, y});
        rect->SetSizeDelta({0.0f, strip});
        rect->SetAnchoredPosition(offset);
        AddRoundedImage(rect, c, raycast);
    };
    // The shadow comes first so that the face is drawn over it. It is a bottom strip moved 12
    // units down, so just its lower rim shows below the card, and it takes no raycasts.
    edge("Shadow", false, {0, -12}, Palette::Ink.WithAlpha(0.22f), false);
    engine::RectTransform* middle = MakeStretch(world, "Face", &card->transform());
    // Takes 40 units off each end, so the square corners of the middle stop where the strips'
    // curves end. On the 1640 unit panel the middle is 1560 high, and the strips overlap it in the
    // same colour, so no seam shows.
    middle->SetSizeDelta({0.0f, -2.0f * radius});
    AddImage(middle, colour);
    edge("FaceTop", true, {0, 0}, colour, true);
    edge("FaceBottom", false, {0, 0}, colour, true);
    return card;
}

// The pieces of an icon that are recoloured or filled later. Tiles and numbers run in parallel:
// index 0 is top left, 1 top right, 2 bottom left and 3 bottom right, and users of both lists rely
// on that order.
struct IconParts {
    engine::Image* background = nullptr;
    std::vector<engine::Ref<engine::Image>> tiles;
    std::vector<engine::Ref<engine::Text>> numbers;
};

// A skin's icon: four numbered tiles on its background, a small board of its colours.
IconParts AddIcon(engine::World& world, engine::Transform* parent, const std::string& name, Vec2 position,
                  float size, bool raycast) {
    IconParts parts;
    engine::RectTransform* rect = MakeRect(world, name, parent, Top, position, {size, size});
    parts.background = AddRoundedImage(rect, Palette::Cream, raycast);
    // These shares leave a gap of 0.06 of the size between tiles and a margin of 0.07 at the
    // edges: at size 170 the tiles are 68 wide, 10.2 apart and 11.9 from the rim. The unlock
    // window's fill spans repeat 0.4 and 0.23, so change them there as well.
    const float tile = size * 0.4f, step = size * 0.23f;
    const char* numbers[] = {"2", "16", "128", "1024"};
    for (int i = 0; i < 4; ++i) {
        // Even indices go left and odd ones right; the first two form the upper row, because y
        // grows upwards.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * step, y = (i < 2 ? 1.0f : -1.0f) * step;
        engine::RectTransform* t =
            MakeRect(world, "Tile" + std::to_string(i), &rect->transform(), Centre, {x, y}, {tile, tile});
        parts.tiles.emplace_back(AddImage(t, Palette::Calm, false));
        // The lower tiles carry three and four digits, so their font is smaller: on a 120 unit
        // tile it is 36 rather than 50.4.
        parts.numbers.emplace_back(AddText(MakeStretch(world, "Number", &t->transform()), numbers[i],
                                           tile * (i < 2 ? 0.42f : 0.3f), Palette::Paper, true));
    }
    return parts;
}

// A padlock drawn from shapes: a ring over a body.
engine::Image* AddPadlock(engine::World& world, engine::Transform* parent, Vec2 position, float size,
                          engine::Color colour, engine::Color behind) {
    engine::RectTransform* lock = MakeRect(world, "Lock", parent, Top, position, {size, size});
    // This image is fully transparent. It gives the caller one handle on the padlock, whose
    // visible shapes are all children of its object.
    engine::Image* image = AddImage(lock, behind.WithAlpha(0.0f), false);
    engine::RectTransform* ring =
        MakeRect(world, "Ring", &lock->transform(), Centre, {0, size * 0.14f}, {size * 0.56f, size * 0.62f});
    AddCircleImage(ring, colour, false);
    // The hole is not cut out but painted in the colour behind, so the ring looks open just where
    // the padlock lies on that colour.
    engine::RectTransform* hole =
        MakeRect(world, "Hole", &ring->transform(), Centre, {0, 0}, {size * 0.32f, size * 0.4f});
    AddCircleImage(hole, behind, false);
    // Added after the ring and the hole so that it covers their lower part, leaving an arch. At
    // size 120 the body reaches 10.8 above the centre and the ring 54, so about 43 units of the
    // arch stand out.
    engine::RectTransform* body =
        MakeRect(world, "Body", &lock->transform(), Centre, {0, -size * 0.16f}, {size * 0.78f, size * 0.5f});
    AddRoundedImage(body, colour, false);
    engine::RectTransform* key =
        MakeRect(world, "Key", &body->transform(), Centre, {0, 0}, {size * 0.1f, size * 0.22f});
    AddRoundedImage(key, behind, false);
    return image;
}

// The tile template of the store window.
engine::GameObject* CreateItemTemplate(engine::World& world) {
    // Made as a template rather than a scene object: the store receives it as its item prefab, and
    // the placement code later works on the tiles the store has built from it.
    engine::GameObject* root = world.CreateTemplate("Item");
    auto* rect = root->AddComponent<engine::RectTransform>();
    // Anchored to the middle of the container's top edge, so the grid code can give positions as
    // offsets from the centre column and downwards from the top.
    rect->SetAnchors(Top, Top);
    rect->SetSizeDelta(CellSize);
    auto* item = root->AddComponent<Item>();
    engine::RectTransform* border = MakeStretch(world, "Border", &root->transform);
    item->border = AddRoundedImage(border, UnlockedBorder);
    engine::RectTransform* background = MakeStretch(world, "Background", &root->transform);
    // Shrinks the background by 14 in each direction, which leaves a 7 unit rim of the border
    // visible all round. It takes no raycasts, so it does not stand between a tap and the border,
    // the button's graphic.
    background->SetSizeDelta({-14.0f, -14.0f});
    item->background = AddRoundedImage(background, UnlockedBackground, false);
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic = item->border.Get();
    button->onClick.AddListener(item, &Item::OnClick);
    IconParts icon = AddIcon(world, &root->transform, "Icon", {0, -110}, 170.0f, false);
    item->icon = icon.background;
    item->iconTiles = icon.tiles;
    item->iconNumbers = icon.numbers;
    // Placed at the icon's centre and created after it, so it is drawn on top. Its hole and
    // keyhole are painted in the locked background's colour to match a locked tile.
    item->lockedIcon = AddPadlock(world, &root->transform, {0, -110}, 120.0f,
                                  engine::Color::FromHex(0x8A8273), LockedBackground);
    item->title = AddText(MakeRect(world, "Title", &root->transform, Bottom, {0, 88}, {290, 56}), "", 36.0f,
                          Palette::Ink, true);
    item->status = AddText(MakeRect(world, "Status", &root->transform, Bottom, {0, 40}, {290, 46}), "", 30.0f,
                           Palette::InkSoft);
    // The template carries the colours for every status, so a tile can change its look without
    // reaching back into this code.
    item->lockedBorderColor = LockedBorder;
    item->lockedBackgroundColor = LockedBackground;
    item->unlockedBorderColor = UnlockedBorder;
    item->unlockedBackgroundColor = UnlockedBackground;
    item->selectedBorderColor = SelectedBorder;
    item->selectedBackgroundColor = SelectedBackground;
    item->rouletteBorderColor = RouletteBorder;
    item->rouletteBackgroundColor = RouletteBackground;
    return root;
}

// Just 1 takes the singular; 0 gives "0 coins".
std::string Coins(long long n) {
    return std::to_string(n) + (n == 1 ? " coin" : " coins");
}

}  // namespace

// The store window's own behaviour: the balance line, the purchase card of a locked skin and the
// buttons' states while a spin turns.
class StoreWindow : public engine::Behaviour<StoreWindow> {
  public:
    // The references are filled by CreateStoreWindow. Each use checks its reference first, so a
    // part that is gone is skipped while the others still update.
    engine::Ref<Store> store;
    engine::Ref<engine::Text> balance;
    engine::Ref<engine::Button> roulette;
    engine::Ref<engine::Text> rouletteLabel;
    engine::Ref<engine::Button> close;
    engine::Ref<engine::GameObject> purchase;
    engine::Ref<engine::Image> purchaseIcon;
    std::vector<engine::Ref<engine::Image>> purchaseTiles;
    std::vector<engine::Ref<engine::Text>> purchaseNumbers;
    engine::Ref<engine::Text> purchaseTitle;
    engine::Ref<engine::Text> purchasePrice;
    engine::Ref<engine::Button> buy;
    engine::Ref<engine::Text> buyLabel;
    // The skin on the purchase card, or null when none is offered. Refresh updates the price and
    // the buy button just while this is set.
    ItemDataPtr offered;

    // Runs when a locked tile is clicked. The icon and title are fixed for the offer and set once
    // here; price, button and label depend on the balance and are left to Refresh, which is called
    // at once so the card does not appear with the last offer's text.
    void ShowPurchase(ItemDataPtr item) {
        offered = item;
        engine::GameObject* card = purchase.Get();
        if (!card || !item) return;
        PaintItemIcon(item->Icon(), purchaseIcon.Get(), purchaseTiles, purchaseNumbers);
        if (engine::Text* t = purchaseTitle.Get()) t->text = item->Title();
        card->SetActive(true);
        Refresh();
    }
    void Buy() {
        Store* s = store.Get();
        // The card closes only if the store reports the purchase as made. Otherwise the offer
        // stays up and Refresh brings its price line and button up to date.
        if (s && offered && s->BuyItem(offered)) HidePurchase();
        Refresh();
    }
    void HidePurchase() {
        // Dropping the offer stops Refresh from updating the hidden card and makes a later Buy do
        // nothing.
        offered = nullptr;
        if (engine::GameObject* card = purchase.Get()) card->SetActive(false);
    }
    void Spin() {
        if (Store* s = store.Get()) s->RequestRoulette();
        Refresh();
    }
    // Polling each frame picks up changes made elsewhere, such as coins earned or a spin ending,
    // without the store having to notify this view.
    void Update() override { Refresh(); }

  private:
    void Refresh() {
        Store* s = store.Get();
        if (!s) return;
        const long long coins = ScoreManager::Coins();
        if (engine::Text* t = balance.Get()) t->text = Coins(coins);
        const bool spinning = s->rouletteRunning;
        // The window cannot be closed with its button while a spin is turning.
        if (engine::Button* b = close.Get()) b->interactable = !spinning;
        if (engine::Button* b = roulette.Get()) {
            // A spin needs three things: none is running, some skin is still locked, and the
            // balance covers the price. The store's own affordability test is used, so button and
            // store judge by the same rule.
            const bool can = !spinning && !s->IsStoreUnlocked() && Store::CanAfford(coins, s->roulettePrice);
            b->interactable = can;
            // The button holds its target as a general graphic, so the cast finds the image whose
            // colour can be set. The colour is set in both cases, since the button must turn back
            // once a spin is possible again.
            if (engine::Image* face = dynamic_cast<engine::Image*>(b->targetGraphic.Get()))
                face->color = can ? Palette::Accent : Palette::Track;
        }
        if (engine::Text* t = rouletteLabel.Get())
            t->text = spinning               ? "Spinning..."
                      : s->IsStoreUnlocked() ? "Every skin is yours"
                                             : "Random skin  " + Coins(s->roulettePrice);
        if (offered) {
            const long long price = offered->Price();
            // A price of zero or less marks a skin that cannot be bought, whatever the balance.
            const bool forSale = price > 0;
            const bool can = forSale && Store::CanAfford(coins, price) && !spinning;
            // With a price of 500 and 320 coins the line reads "500 coins (you have 320)"; with
            // 600 coins and no spin running it is just "500 coins". A negative balance is shown as
            // 0.
            if (engine::Text* t = purchasePrice.Get())
                t->text = !forSale ? "Not for sale: win it in the roulette or fill the unlock bar"
                          : can    ? Coins(price)
                                : Coins(price) + " (you have " + std::to_string(std::max(coins, 0LL)) + ")";
            if (engine::Button* b = buy.Get()) {
                b->interactable = can;
                if (engine::Image* face = dynamic_cast<engine::Image*>(b->targetGraphic.Get()))
                    face->color = can ? Palette::Accent : Palette::Track;
            }
            if (engine::Text* t = buyLabel.Get()) t->text = can ? "Buy" : "Not enough coins";
        }
    }
};

// Works in a fixed order: build the widgets under a hidden window, switch the root off, add and
// fill the components, switch it on, then build the tiles and place them. The components depend on
// the widgets, and the tiles on the filled store.
Store* CreateStoreWindow(engine::World& world, const StoreCatalogue& catalogue) {
    // Sorting order 30 puts the store above the unlock window, which uses 25.
    engine::Canvas* canvas = MakeCanvas(world, "Store Window", 30, false);
    engine::GameObject* root = canvas->gameObject();
    engine::RectTransform* window = MakeStretch(world, "Window", &canvas->transform());
    // The window is hidden rather than the canvas, because the animator sits on the canvas object
    // and must stay active to show the window again.
    window->gameObject()->SetActive(false);
    AddImage(MakeStretch(world, "Backdrop", &window->transform()), Palette::Dim);
    engine::RectTransform* card = AddCard(world, &window->transform(), "Panel", {1000, 1640});
    engine::Transform* p = &card->transform();
    AddText(MakeRect(world, "Title", p, Top, {0, -95}, {900, 110}), "Skins", 80.0f, Palette::Ink, true);
    engine::RectTransform* balanceRect = MakeRect(world, "Balance", p, Top, {0, -185}, {600, 70});
    AddRoundedImage(balanceRect, Palette::Gold.WithAlpha(0.25f), false);
    engine::Text* balance = AddText(balanceRect, "0 coins", 42.0f, Palette::Ink, true);

    // The width is 3 x 300 + 2 x 24 = 948. The height is zero because tiles are placed downwards
    // from the top edge and may run past it.
    engine::RectTransform* grid =
        MakeRect(world, "Items", p, Top, {0, -250}, {3 * CellSize.x + 2 * CellGap, 0});
    grid->SetPivot({0.5f, 1.0f});

    engine::Button* roulette = MakeButton(world, "Roulette", p, Bottom, {0, 250}, {720, 130}, "Random skin");
    engine::Button* close =
        MakeButton(world, "Close", p, Bottom, {0, 95}, {420, 120}, "Close", Palette::Calm);

    // The purchase card over the whole window.
    engine::RectTransform* purchase = MakeStretch(world, "Purchase", &window->transform());
    // The dimmed layer is created after the rest of the window's content, so it and the offer card
    // are drawn over the tiles and buttons.
    AddImage(purchase, Palette::Ink.WithAlpha(0.5f));
    engine::RectTransform* offer = AddCard(world, &purchase->transform(), "Offer", {760, 820});
    IconParts offerIcon = AddIcon(world, &offer->transform(), "Icon", {0, -200}, 300.0f, false);
    engine::Text* offerTitle =
        AddText(MakeRect(world, "Title", &offer->transform(), Top, {0, -420}, {700, 90}), "", 64.0f,
                Palette::Ink, true);
    engine::Text* offerPrice =
        AddText(MakeRect(world, "Price", &offer->transform(), Top, {0, -510}, {700, 90}), "", 40.0f,
                Palette::InkSoft);
    engine::Button* buy = MakeButton(world, "Buy", &offer->transform(), Bottom, {0, 200}, {560, 120}, "Buy");
    engine::Button* cancel = MakeButton(world, "Cancel", &offer->transform(), Bottom, {0, 65}, {360, 100},
                                        "Not now", Palette::Cream, Palette::Ink);
    close->answersEscape = true;
    cancel->answersEscape = true;
    // Hidden until a locked tile is clicked; ShowPurchase and HidePurchase switch this same
    // object.
    purchase->gameObject()->SetActive(false);

    // The store reads its statuses when it is created, so its fields are filled first.
    root->SetActive(false);
    auto* store = root->AddComponent<Store>();
    auto* animator = root->AddComponent<engine::Animator>();
    // The paths are relative to the canvas object that holds the animator and must match the names
    // "Window" and "Panel" given above. Renaming either object would leave its tracks without a
    // target.
    AddWindowStates(animator, "Window", "Window/Panel");
    store->windowAnimator = animator;
    store->itemPrefab = CreateItemTemplate(world);
    store->itemsContainer = grid->gameObject();
    store->rouletteButton = roulette->gameObject();
    store->rouletteInterval = catalogue.rouletteInterval;
    store->rouletteTimeStep = catalogue.rouletteTimeStep;
    store->rouletteStopInterval = catalogue.rouletteStopInterval;
    store->roulettePrice = catalogue.roulettePrice;
    // The catalogue's order becomes the order of the store's items, and through the index in the
    // last loop also the order of the tiles on the grid.
    for (const StoreEntry& entry : catalogue.entries) {
        ItemObject object;
        object.type = entry.type;
        object.data = entry.item;
        store->items.push_back(object);
    }
    auto* control = root->AddComponent<ControlButton>();
    close->onClick.AddListener(control, &ControlButton::CloseStore);

    auto* view = root->AddComponent<StoreWindow>();
    view->store = store;
    view->balance = balance;
    view->roulette = roulette;
    // The true makes the search include inactive objects, which is needed because the root and the
    // window are both switched off at this point.
    view->rouletteLabel = roulette->gameObject()->GetComponentInChildren<engine::Text>(true);
    view->close = close;
    view->purchase = purchase->gameObject();
    view->purchaseIcon = offerIcon.background;
    view->purchaseTiles = offerIcon.tiles;
    view->purchaseNumbers = offerIcon.numbers;
    view->purchaseTitle = offerTitle;
    view->purchasePrice = offerPrice;
    view->buy = buy;
    view->buyLabel = buy->gameObject()->GetComponentInChildren<engine::Text>(true);
    // MakeButton sizes a label at 0.4 of the button's height, here 52. The roulette's texts, such
    // as "Every skin is yours", are longer than a plain caption, so they get a smaller font.
    if (engine::Text* label = view->rouletteLabel.Get()) label->fontSize = 46.0f;
    roulette->onClick.AddListener(view, &StoreWindow::Spin);
    buy->onClick.AddListener(view, &StoreWindow::Buy);
    cancel->onClick.AddListener(view, &StoreWindow::HidePurchase);
    // This links the tiles to the purchase card: the store reports the locked skin that was
    // clicked, and the view offers it.
    store->onLockedItemClick.AddListener(view, &StoreWindow::ShowPurchase);
    // By now the items, the references and the listeners are in place, so the components start
    // with complete data. Anything they read at start must be set above this line.
    root->SetActive(true);

    store->BuildStore();
    for (std::size_t i = 0; i < store->items.size(); ++i) {
        Item* tile = store->items[i].GetItem();
        // An item without a tile is skipped, but its index still counts, so its cell stays empty
        // and the later tiles keep their places.
        if (!tile) continue;
        tile->gameObject()->name = store->items[i].data->Name();
        const int column = static_cast<int>(i) % GridColumns, row = static_cast<int>(i) / GridColumns;
        auto* rect = tile->gameObject()->GetComponent<engine::RectTransform>();
        // Columns 0, 1 and 2 land at x = -324, 0 and 324, and rows at y = -160, -504 and so on,
        // half a cell down because the position is that of the tile's centre. Item 4, for example,
        // is in column 1 of row 1, at (0, -504).
        rect->SetAnchoredPosition({(static_cast<float>(column) - 1.0f) * (CellSize.x + CellGap),
                                   -CellSize.y * 0.5f - static_cast<float>(row) * (CellSize.y + CellGap)});
    }
    return store;
}

// The unlock window's icon: the item's small board revealed from the bottom up as the bar fills,
// over its grey silhouette.
class FillingIcon : public engine::Behaviour<FillingIcon> {
  public:
    // The image whose fill amount drives everything else here; the tiles and numbers just follow
    // it.
    engine::Ref<engine::Image> icon;
    // Each small tile's bottom and top as fractions of the icon's height.
    std::vector<engine::Ref<engine::Image>> tiles;
    // x is the bottom and y the top, in the same order as the tiles. The top must be greater than
    // the bottom, since their difference is a divisor.
    std::vector<Vec2> spans;
    // The numbers show once their tile has filled.
    std::vector<engine::Ref<engine::Text>> numbers;

    // Runs after the frame's Update calls, so a fill amount changed there reaches the tiles in the
    // same frame. Each tile has a fill of its own, so the icon's level is converted to a share of
    // that tile's height. With a span of 0.07 to 0.47 and the icon at 0.27, the tile is half full;
    // a tile from 0.53 to 0.93 is clamped to 0.
    void LateUpdate() override {
        const engine::Image* i = icon.Get();
        if (!i) return;
        for (std::size_t k = 0; k < tiles.size() && k < spans.size(); ++k)
            if (engine::Image* t = tiles[k].Get())
                t->SetFillAmount(
                    std::clamp((i->FillAmount() - spans[k].x) / (spans[k].y - spans[k].x), 0.0f, 1.0f));
        // Switches just the alpha, so the number keeps the colour of its skin. The lower numbers
        // appear when the icon reaches about 0.47 and the upper ones at about 0.93.
        for (std::size_t k = 0; k < numbers.size() && k < tiles.size(); ++k)
            if (engine::Text* n = numbers[k].Get(); n && tiles[k].Get())
                n->color.a = tiles[k].Get()->FillAmount() >= 1.0f ? 1.0f : 0.0f;
    }
};

UnlockManager* CreateUnlockWindow(engine::World& world) {
    engine::Canvas* canvas = MakeCanvas(world, "Unlock Window", 25, false);
    engine::GameObject* root = canvas->gameObject();
    engine::RectTransform* window = MakeStretch(world, "Window", &canvas->transform());
    window->gameObject()->SetActive(false);
    AddImage(MakeStretch(world, "Backdrop", &window->transform()), Palette::Dim.WithAlpha(0.35f));
    // Below the level-complete banner, which stays in view above it.
    engine::RectTransform* card = AddCard(world, &window->transform(), "Panel", {860, 900});
    // Moves the 900 unit card 260 down, so its top edge is 190 above the screen's centre instead
    // of 450.
    card->SetAnchoredPosition({0, -260});
    engine::Transform* p = &card->transform();
    AddText(MakeRect(world, "Heading", p, Top, {0, -70}, {800, 90}), "New skin", 62.0f, Palette::Ink, true);
    engine::Text* title =
        AddText(MakeRect(world, "ItemTitle", p, Top, {0, -140}, {800, 70}), "", 44.0f, Palette::InkSoft);

    // The silhouette, then the item's icon over it, filled from the bottom.
    IconParts silhouette = AddIcon(world, p, "Silhouette", {0, -345}, 300.0f, false);
    // The silhouette stays complete and is painted in greys, its numbers in the background's grey,
    // so the whole shape shows wherever the icon above has not filled yet.
    silhouette.background->color = engine::Color::FromHex(0xD9D2C5);
    for (auto& t : silhouette.tiles) t.Get()->color = engine::Color::FromHex(0xBDB4A5);
    for (auto& n : silhouette.numbers) n.Get()->color = engine::Color::FromHex(0xD9D2C5);
    // Same position and size as the silhouette, and created later, so it covers the silhouette
    // exactly as it fills.
    IconParts icon = AddIcon(world, p, "ItemIcon", {0, -345}, 300.0f, false);
    auto fillUp = [](engine::Image* image) {
        image->type = engine::Image::Type::Filled;
        image->fillMethod = engine::Image::FillMethod::Vertical;
        image->fillOrigin = static_cast<int>(engine::Image::OriginVertical::Bottom);
    };
    fillUp(icon.background);
    auto* filling = root->AddComponent<FillingIcon>();
    filling->icon = icon.background;
    // Tiles, numbers and spans are added together in one pass, which keeps their indices matched
    // for FillingIcon.
    for (std::size_t k = 0; k < icon.tiles.size(); ++k) {
        fillUp(icon.tiles[k].Get());
        filling->tiles.push_back(icon.tiles[k]);
        filling->numbers.push_back(icon.numbers[k]);
        // Tile centres sit 0.23 of the size from the middle and are 0.4 of it tall.
        const float centre = 0.5f + (k < 2 ? 0.23f : -0.23f);
        // Half the tile's 0.4 height on each side of its centre: the upper pair gets 0.53 to 0.93,
        // the lower pair 0.07 to 0.47.
        filling->spans.push_back({centre - 0.2f, centre + 0.2f});
        // Numbers show once their tile is filled.
    }

    engine::RectTransform* bar = MakeRect(world, "Bar", p, Top, {0, -555}, {640, 56});
    AddRoundedImage(bar, Palette::Track, false);
    engine::RectTransform* fillRect = MakeStretch(world, "Fill", &bar->transform());
    engine::Image* fill = AddRoundedImage(fillRect, Palette::Gold, false);
    // The bar's fill keeps its full rectangle and is revealed from the left by its fill amount, so
    // its size does not have to change with the progress.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = static_cast<int>(engine::Image::OriginHorizontal::Left);
    engine::Text* percent =
        AddText(MakeRect(world, "Percent", p, Top, {0, -630}, {600, 80}), "0%", 54.0f, Palette::Ink, true);
    // The bar has an animator of its own, so it can shrink away while the window stays open. The
    // percentage is a sibling of the bar, not a child, and does not shrink with it.
    auto* barAnimator = bar->gameObject()->AddComponent<engine::Animator>();
    {
        auto gone = engine::AnimationClip::Create("MP Fade-out", 0.2f);
        // An empty path targets the animator's own object, here the bar; the fill is its child and
        // scales with it.
        gone->AddTrack("", engine::AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}, {0.2f, 0.0f}}));
        auto rest = engine::AnimationClip::Create("Idle", 0.0f);
        rest->AddTrack("", engine::AnimatedProperty::LocalScale, Keys({{0.0f, 1.0f}}));
        barAnimator->AddState("Idle", rest);
        barAnimator->AddState("MP Fade-out", gone);
    }

    engine::Button* claim = MakeButton(world, "Claim", p, Bottom, {0, 160}, {560, 110}, "Claim");
    engine::Button* refuse = MakeButton(world, "NoThanks", p, Bottom, {0, 50}, {360, 80}, "No thanks",
                                        Palette::Cream, Palette::Ink);
    auto* claimAnimator = claim->gameObject()->AddComponent<engine::Animator>();
    auto* refuseAnimator = refuse->gameObject()->AddComponent<engine::Animator>();
    // Both buttons start hidden, and each opening of the window hides them again, so they have to
    // be activated anew for every showing.
    claim->gameObject()->SetActive(false);
    refuse->gameObject()->SetActive(false);

    auto* unlock = root->AddComponent<UnlockManager>();
    auto* animator = root->AddComponent<engine::Animator>();
    AddWindowStates(animator, "Window", "Window/Panel");
    unlock->windowAnimator = animator;
    // The manager holds the buttons through their animators; the opening handler below goes from
    // the animator to the button's object to hide it.
    unlock->buttonSelect = claimAnimator;
    unlock->buttonNoThanks = refuseAnimator;
    unlock->progressBar = barAnimator;
    unlock->progressFillImage = fill;
    unlock->textProgressValue = percent;
    unlock->itemIcon = icon.background;
    unlock->silhouetteIcon = silhouette.background;
    unlock->iconTiles = icon.tiles;
    unlock->iconNumbers = icon.numbers;
    unlock->itemTitle = title;
    // The next showing starts with the bar back and the buttons hidden.
    unlock->onWindowOpen.AddListener(unlock, std::function<void(UnlockManager&)>([](UnlockManager& u) {
                                         // The fade-out leaves the bar at scale 0, and "Idle" sets
                                         // it back to 1. Without this the bar would be invisible
                                         // the next time the window opens.
                                         if (engine::Animator* a = u.progressBar.Get()) a->Play("Idle");
                                         if (engine::Animator* a = u.buttonSelect.Get())
                                             a->gameObject()->SetActive(false);
                                         if (engine::Animator* a = u.buttonNoThanks.Get())
                                             a->gameObject()->SetActive(false);
                                     }));
    auto* control = root->AddComponent<ControlButton>();
    // The claim asks for a rewarded video; in this build, without an advert network, the reward is
    // granted at once.
    claim->onClick.AddListener(control, &ControlButton::ProgressSelect);
    // A second listener on the same button, added after ProgressSelect, which reports the reward
    // as completed.
    claim->onClick.AddListener(unlock, std::function<void(UnlockManager&)>(
                                           [](UnlockManager& u) { u.OnRewardedCompleteCallback(true); }));
    refuse->onClick.AddListener(control, &ControlButton::ProgressNoThanks);
    // Escape counts as "No thanks", so leaving by the keyboard takes the same path as the button
    // and does not claim the skin.
    refuse->answersEscape = true;
    return unlock;
}

}  // namespace crease::ui
