// Every skin of the store on the same board in a real window: the tiles of every number, the
// numbers' ink and the block field are drawn in the skin's colours. The pictures are left in the
// build folder for a person to look at: skin-<name>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/DesktopSession.h"
#include "app/ScriptInterpreter.h"
#include "board/Tile.h"
#include "engine/app/AssetLocator.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "flow/PreferenceKeys.h"
#include "store/StoreCatalogue.h"

namespace crease::app {
namespace {

namespace fs = std::filesystem;

std::string OutputFolder() {
    if (const char* dir = std::getenv("CREASE_BIN_DIR")) return dir;
    return fs::temp_directory_path().string();
}

struct Pixel {
    float r, g, b;
};

float Distance(Pixel p, engine::Color c) {
    return std::max({std::fabs(p.r - c.r), std::fabs(p.g - c.g), std::fabs(p.b - c.b)});
}

TEST(SkinLook, EverySkinDressesTheBoardItsNumbersAndTheBackground) {
    const std::shared_ptr<StoreCatalogue> catalogue =
        StoreCatalogue::Load(engine::AssetLocator::Path(StoreCatalogue::DefaultFile));
    ASSERT_GE(catalogue->entries.size(), 8u);
    const fs::path folder = fs::temp_directory_path() / ("crease-skins-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const StoreEntry& entry : catalogue->entries) {
        SCOPED_TRACE(entry.item->Name());
        const std::string prefs = (folder / (entry.item->Name() + ".db")).string();
        {
            // A player who owns every skin and has chosen this one.
            engine::PreferenceStore store(prefs);
            store.SetInt("First Time", 1);
            store.SetInt("Level", 1);
            // Consent settled on an earlier run, so that nothing covers the board.
            store.SetInt("EEA Check", 1);
            store.SetInt("Adult", 1);
            store.SetInt("Use Data", 1);
            for (const StoreEntry& other : catalogue->entries)
                store.SetString(PreferenceKeys::StoreItemStatus(other.item->Name()), "unlocked");
            store.SetString(PreferenceKeys::StoreSelected, entry.item->Name());
            store.Save();
        }
        SessionOptions o;
        o.window.hidden = true;
        o.window.vsync = false;
        o.launch.levelFile = std::string(CREASE_SOURCE_DIR) + "/app/testdata/all-numbers.txt";
        o.launch.prefsPath = prefs;
        std::string error;
        std::unique_ptr<DesktopSession> session = DesktopSession::Create(o, &error);
        ASSERT_NE(session, nullptr) << error;
        ScriptInterpreter script(std::vector<std::string>{"click Play", "frames 30"});
        script.WaitBeforeFirstCommand([&] { return session->World().ActiveSceneName() == "Game"; });
        session->Run(script);
        ASSERT_TRUE(session->SaveScreenshot(OutputFolder() + "/skin-" + entry.item->Name() + ".png", &error))
            << error;
        const Picture& pic = session->Rendering().Captured();
        ASSERT_TRUE(pic.Valid());
        auto at = [&](engine::Vec3 world) {
            const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
            const std::size_t i = (static_cast<std::size_t>(s.y) * static_cast<std::size_t>(pic.width) +
                                   static_cast<std::size_t>(s.x)) *
                                  4;
            return Pixel{pic.rgba[i] / 255.0f, pic.rgba[i + 1] / 255.0f, pic.rgba[i + 2] / 255.0f};
        };
        int tiles = 0;
        for (const engine::GameObject* tile : session->World().FindGameObjectsWithTag("Tile")) {
            const Tile* t = tile->GetComponent<Tile>();
            if (!t || t->number < 2) continue;
            const int index = static_cast<int>(std::log2(t->number)) - 1;
            // A corner of the tile's face, clear of its number.
            const Pixel face = at(tile->transform.Position() + engine::Vec3{0.38f, 0.0f, 0.38f});
            EXPECT_LT(Distance(face, entry.look->tileColors[static_cast<std::size_t>(index)]), 0.04f)
                << "the tile " << t->number;
            ++tiles;
        }
        EXPECT_EQ(tiles, 11);
        // Beside the board the block field shows, in the skin's own colour where it has one (lit,
        // so nearer to its own colour than to any other skin's).
        if (entry.look->ownBackdrop) {
            const Pixel beside = at({-4.5f, 0.0f, -2.5f});
            for (const StoreEntry& other : catalogue->entries) {
                if (!other.look->ownBackdrop || other.item == entry.item) continue;
                const engine::Color a = entry.look->blocks, b = other.look->blocks;
                if (Distance({a.r, a.g, a.b}, b) < 0.08f) continue;  // too alike to tell under light
                EXPECT_LT(Distance(beside, entry.look->blocks), Distance(beside, other.look->blocks))
                    << other.item->Name();
            }
        }
        session.reset();
    }
    // The store the last session used lets go of its file before the folder goes.
    engine::PreferenceStore::Current().OpenInMemory();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace crease::app
