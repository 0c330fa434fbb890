// Outside links of this build: the app's store page and the studio's social pages, each page
// with a link into its app and a web address to fall back on. Links are opened through
// engine::Application::OpenURL, which lets through only web links and the app schemes the game
// allows (see AllowedAppSchemes); nothing here ever reaches a shell.
#pragma once

#include <array>
#include <string_view>

namespace crease {

class Constants {
  public:
    static constexpr std::string_view GooglePlayStoreLink =
        "https://play.google.com/store/apps/details?id=com.creasegame.crease";
    static constexpr std::string_view FacebookAppLink =
        "fb://facewebmodal/f?href=https://www.facebook.com/creasegame";
    static constexpr std::string_view FacebookWebLink = "https://www.facebook.com/creasegame";
    static constexpr std::string_view InstagramAppLink = "instagram://user?username=creasegame";
    static constexpr std::string_view InstagramWebLink = "https://www.instagram.com/creasegame";

    // The app schemes the links above use; the game allows exactly these besides http and https.
    static constexpr std::array<std::string_view, 2> AllowedAppSchemes{"fb", "instagram"};
};

}  // namespace crease
