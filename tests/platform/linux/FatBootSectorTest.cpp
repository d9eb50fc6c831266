// The boot sector's label on real FAT12, FAT16 and FAT32 images made by mkfs.fat, and the label
// Windows would show (the root directory's entry, as mtools reads it) falling back to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/FatBootSector.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kTools = "PATH=\"$PATH:/usr/sbin:/sbin\" ";

std::vector<std::uint8_t> BootSectorOf(const fs::path& image) {
    std::ifstream in(image, std::ios::binary);
    std::vector<std::uint8_t> sector(512);
    in.read(reinterpret_cast<char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
    return sector;
}

// The root directory's label as mtools reads it, like Windows does; empty when it has none.
std::string DirectoryLabelOf(const fs::path& image) {
    const std::string command =
        std::string(kTools) + "MTOOLS_SKIP_CHECK=1 mlabel -s -i '" + image.string() + "' ::";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    for (int c = 0; pipe != nullptr && (c = std::fgetc(pipe)) != EOF;)
        output.push_back(static_cast<char>(c));
    if (pipe != nullptr)
        pclose(pipe);
    const std::string marker = "Volume label is ";
    const auto at = output.find(marker);
    if (at == std::string::npos)
        return {};
    std::string label = output.substr(at + marker.size());
    while (!label.empty() && (label.back() == '\n' || label.back() == ' '))
        label.pop_back();
    return label;
}

TEST(FatBootSector, LabelOfEveryFatKindAndOnlyThereReadsBack) {
    const fs::path dir = fs::temp_directory_path() / ("telvix-fatlabel-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        int bits;
        int kilobytes;
    };
    for (const Case c : {Case{12, 1440}, Case{16, 16384}, Case{32, 65536}}) {
        SCOPED_TRACE(c.bits);
        const fs::path named = dir / "named.img";
        const fs::path unnamed = dir / "unnamed.img";
        fs::remove(named);
        fs::remove(unnamed);
        const std::string mkfs = std::string(kTools) + "mkfs.fat -C -F " + std::to_string(c.bits) + " ";
        const std::string size = " " + std::to_string(c.kilobytes) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system((mkfs + "-n QD7720R '" + named.string() + "'" + size).c_str()), 0);
        ASSERT_EQ(std::system((mkfs + "'" + unnamed.string() + "'" + size).c_str()), 0);

        EXPECT_EQ(FatBootSectorLabel(BootSectorOf(named)), "QD7720R");
        EXPECT_EQ(FatBootSectorLabel(BootSectorOf(unnamed)), "");  // "NO NAME"

        // The label written into the boot sector alone: the directory shows none, the fallback finds it.
        std::vector<std::uint8_t> sector = BootSectorOf(unnamed);
        const std::vector<std::uint8_t> labelled = BootSectorOf(named);
        const std::size_t labelAt = c.bits == 32 ? 71 : 43;
        std::copy(labelled.begin() + labelAt, labelled.begin() + labelAt + 11, sector.begin() + labelAt);
        std::fstream out(unnamed, std::ios::binary | std::ios::in | std::ios::out);
        out.write(reinterpret_cast<const char*>(sector.data()), static_cast<std::streamsize>(sector.size()));
        out.close();
        EXPECT_EQ(DirectoryLabelOf(named), "QD7720R");
        EXPECT_EQ(DirectoryLabelOf(unnamed), "");
        EXPECT_EQ(FatVolumeLabel(u"", BootSectorOf(unnamed)), u"QD7720R");
        EXPECT_EQ(FatVolumeLabel(u"STICK", BootSectorOf(unnamed)), u"STICK");
    }
    EXPECT_EQ(FatBootSectorLabel(std::vector<std::uint8_t>(512, 0)), "");  // no FAT at all
    fs::remove_all(dir);
}

}  // namespace
