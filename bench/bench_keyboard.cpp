// The keyboard page at its largest: 152 key buttons (the real skin with its last keys
// repeated), half of every profile's keys changed; measures a profile switch (every key's
// picture, text and tooltip, and the lighting controls) and the repaint that follows, in
// the real main window on the headless backend.
// Usage: bench_keyboard <skin folder>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/main_frame.h"
#include "keyboard/keyboard_page.h"
#include "keys/key_names.h"
#include "ui/core/button.h"
#include "ui/core/resource_manager.h"
#include "ui/headless/headless.h"

namespace fs = std::filesystem;

namespace {

// The page's skin with key buttons added up to KB_97, each a copy of the first key's markup
// with its own name.
bool WidenKeyboard(const fs::path& skin) {
    std::ifstream in(skin, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t end = text.find("</Container>");
    if (end == std::string::npos) return false;
    std::string extra;
    for (int i = 105; i < keyboard::kMaxKeys; ++i)
        extra += "<Button name=\"" + keyboard::KeyButtonName(i) + "\" class=\"kbkey\" float=\"true\" pos=\"0,0,39,39\" text=\"X\"/>\n";
    text.insert(end, extra);
    std::ofstream(skin, std::ios::binary | std::ios::trunc) << text;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_keyboard <skin folder>\n");
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("halvoren_bench_keyboard_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy(argv[1], dir / "skin", fs::copy_options::recursive);
    if (!WidenKeyboard(dir / "skin" / "XML" / "KeyboardPage.xml")) {
        std::fprintf(stderr, "no key container in the keyboard page's skin\n");
        return 1;
    }
    // The default image beside the program (the working folder natively): key codes A..Z
    // over and over on both profiles.
    std::vector<char> image(keyboard::kImageSize, 0);
    for (int p = 0; p < keyboard::kProfiles; ++p)
        for (int i = 0; i < keyboard::kMaxKeys; ++i) image[keyboard::kDefaultKeysOffset[p] + i] = static_cast<char>(0x04 + (i + p) % 26);
    std::ofstream(dir / "DefaultData_1.bin", std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    fs::current_path(dir);
    ui::CResourceManager::Instance().SetResourcePath((dir / "skin").string() + "/");

    auto* frame = new halvoren::MainFrame();
    if (!frame->Create(nullptr, "Halvoren", 0x10CF0000u, 0x00060000u, 0, 0, 1310, 749)) {
        std::fprintf(stderr, "cannot create the main window\n");
        return 1;
    }
    ui::headless::Paint(*frame);
    auto* page = dynamic_cast<keyboard::CDialogKeySetting*>(frame->Page(halvoren::Variant::Wren));
    if (!page || page->State().keyCount != keyboard::kMaxKeys) {
        std::fprintf(stderr, "the keyboard page did not get %d keys\n", keyboard::kMaxKeys);
        return 1;
    }
    keyboard::KeyboardState& state = page->State();
    for (int p = 0; p < keyboard::kProfiles; ++p)
        for (auto& [name, key] : state.keys[p])
            if (name.back() % 2) {
                key.code = 0x3A;
                key.name = std::string(halvoren::KeyCodeName(0x3A));
            }
    const std::array<ui::COptionUI*, 2> profiles{dynamic_cast<ui::COptionUI*>(frame->GetPaintManager().FindControl("profile0")),
                                                 dynamic_cast<ui::COptionUI*>(frame->GetPaintManager().FindControl("profile1"))};
    if (!profiles[0] || !profiles[1]) return 1;

    std::vector<double> switches, repaints;
    for (int run = 0; run < 40; ++run) {
        const int to = (run + 1) % 2;
        const auto t0 = std::chrono::steady_clock::now();
        profiles[to]->Selected(true);
        const auto t1 = std::chrono::steady_clock::now();
        ui::headless::Paint(*frame);
        const auto t2 = std::chrono::steady_clock::now();
        if (state.currentProfile != to) {
            std::fprintf(stderr, "the profile option did not switch the profile\n");
            return 1;
        }
        switches.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        repaints.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(switches.begin(), switches.end());
    std::sort(repaints.begin(), repaints.end());
    std::printf("keyboard page, 152 keys: profile switch refresh median %.3f ms (max %.3f), repaint after it median %.3f ms (max %.3f)\n",
                switches[switches.size() / 2], switches.back(), repaints[repaints.size() / 2], repaints.back());
    ui::headless::Reset();
    fs::current_path(fs::temp_directory_path());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
