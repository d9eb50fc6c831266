// The in-memory fetch of the HID route: download, length and digest check, engine preparation.
#include "retrieval/FetchImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "app/UpdaterContext.h"
#include "platform/Text.h"
#include "retrieval/ImageDigest.h"
#include "tests/support/FtpTestServer.h"

namespace {

namespace fs = std::filesystem;

// Widens the ImageDigest text to UTF-16, the form sw_md5 holds, so a test can derive the catalogue
// digest of any byte range.
std::u16string DigestOf(std::span<const std::uint8_t> bytes) {
    return WidenLatin1(ImageDigest(bytes));
}

// Fetches through one endpoint; each test puts its image on that endpoint first.
class FetchImageTestBase : public ::testing::Test {
  protected:
    // Points the context at the endpoint under test and remembers the directory it serves from,
    // which Publish writes under; each fixture calls this in SetUp before any Publish.
    void UseEndpoint(const FtpEndpoint& endpoint, const fs::path& root) {
        ctx_.endpoints.ftp = endpoint;
        root_ = root;
    }
    // Puts bytes on the server at directory/name and points the software record at them.
    void Publish(const std::vector<std::uint8_t>& bytes, std::uint32_t length, const std::u16string& md5) {
        // Always writes the same relative name, directory_/lvds/a1.bin, so tests that want another
        // path overwrite sw_path or sw_filename after publishing.
        WriteFile(root_ / directory_ / "lvds" / "a1.bin", bytes);
        ctx_.softwareRecord.sw_path = WidenLatin1(directory_ + "/lvds");
        ctx_.softwareRecord.sw_filename = u"a1.bin";
        // Length and digest are taken as given rather than computed from the bytes, so a test can
        // make the catalogue disagree with the file.
        ctx_.softwareRecord.sw_length = length;
        ctx_.softwareRecord.sw_md5 = md5;
    }
    void Publish(const std::vector<std::uint8_t>& bytes) {
        // The consistent case: the catalogue length and digest describe exactly the published
        // bytes.
        Publish(bytes, static_cast<std::uint32_t>(bytes.size()), DigestOf(bytes));
    }
    // A refused fetch must leave both the image buffer and the engine's sector count at their
    // initial empty values.
    void ExpectNothingLoaded() const {
        EXPECT_TRUE(ctx_.imageBuffer.empty());
        EXPECT_EQ(ctx_.bootParameters.sectorCount, 0);
    }

    UpdaterContext ctx_;
    fs::path root_;
    // A fresh name per fixture, so tests sharing one server never see each other's files.
    std::string directory_ = UniqueDirectoryName() + "f";
};

class FetchImageFromServer : public FetchImageTestBase {
  protected:
    void SetUp() override {
        auto server = SharedFtpServer();
        if (!server) {
            GTEST_SKIP() << "TELVIX_TEST_FTP_HOST is not set (run through scripts/test-all)";
        }
        UseEndpoint(server->endpoint, server->root);
    }
    // The error_code overload keeps cleanup from throwing when the directory is already gone.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_ / directory_, ignored);
    }
};

TEST_F(FetchImageFromServer, VerifiedImageIsPaddedToWholeSectorsForTheEngine) {
    // 4097 bytes is one byte past a 4096-byte sector (16 pages of 256), so the image needs 2
    // sectors and the buffer is padded to 2 × 4096 = 8192 bytes.
    const auto image = ImageBytes(4097, 11);
    Publish(image);
    ASSERT_EQ(FetchImage(ctx_), FETCH_OK);
    EXPECT_EQ(ctx_.remotePath, WidenLatin1(directory_ + "/lvds/a1.bin"));
    EXPECT_EQ(ctx_.imageLength, 4097u);
    EXPECT_EQ(ctx_.bootParameters.sectorCount, 2);
    EXPECT_EQ(ctx_.bootParameters.pageSize, 256);
    EXPECT_EQ(ctx_.bootParameters.pagesPerSector, 16);
    EXPECT_EQ(ctx_.bootParameters.fixedBytes, 0x0210);
    ASSERT_EQ(ctx_.imageBuffer.size(), 8192u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), ctx_.imageBuffer.begin()));
    // The 4095 bytes of padding after the image must all be zero.
    EXPECT_TRUE(
        std::all_of(ctx_.imageBuffer.begin() + 4097, ctx_.imageBuffer.end(), [](auto b) { return b == 0; }));
    // The expected sum adds the image bytes only; the zero padding would add nothing anyway, and
    // the total wraps modulo 2^32 like the uint32 accumulator.
    std::uint32_t sum = 0;
    for (auto b : image) {
        sum += b;
    }
    EXPECT_EQ(ctx_.imageSum.load(), sum);
}

TEST_F(FetchImageFromServer, LargestImageTheEngineCanTakeIsAccepted) {
    // 255 sectors of 4096 bytes, 1,044,480 bytes, fill the buffer exactly with no padding; one
    // byte more is refused further down.
    Publish(ImageBytes(255 * 4096, 12));
    ASSERT_EQ(FetchImage(ctx_), FETCH_OK);
    EXPECT_EQ(ctx_.bootParameters.sectorCount, 255);
    EXPECT_EQ(ctx_.imageBuffer.size(), 255u * 4096u);
}

TEST_F(FetchImageFromServer, CatalogueLengthLongerThanTheFileFailsTheDigest) {
    const auto image = ImageBytes(5000, 13);
    // Even a digest that matches the file padded with zeros must not pass a short file.
    auto padded = image;
    // The file holds 5000 bytes while the catalogue claims 5001.
    padded.resize(5001, 0);
    Publish(image, 5001, DigestOf(padded));
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    ExpectNothingLoaded();
}

TEST_F(FetchImageFromServer, CatalogueLengthShorterThanTheFileUsesOnlyThePrefix) {
    const auto image = ImageBytes(9000, 14);
    // The catalogue claims only the first 4096 of the 9000 bytes and gives that prefix's digest,
    // so exactly one sector is loaded and the rest of the file is ignored.
    const std::span prefix = std::span(image).first(4096);
    Publish(image, 4096, DigestOf(prefix));
    ASSERT_EQ(FetchImage(ctx_), FETCH_OK);
    EXPECT_EQ(ctx_.bootParameters.sectorCount, 1);
    ASSERT_EQ(ctx_.imageBuffer.size(), 4096u);
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), ctx_.imageBuffer.begin()));
}

TEST_F(FetchImageFromServer, ShorterLengthWithTheWholeFilesDigestFails) {
    const auto image = ImageBytes(9000, 15);
    // Length 4096 with the digest of all 9000 bytes: the digest is compared against the 4096-byte
    // prefix only, so it cannot match.
    Publish(image, 4096, DigestOf(image));
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    ExpectNothingLoaded();
}

TEST_F(FetchImageFromServer, DigestMustBeExactLowerCaseText) {
    const auto image = ImageBytes(3000, 16);
    // The comparison is on text: an upper-case spelling of the right digest, and then the right
    // digest with a trailing space, are both refused.
    std::u16string upper = DigestOf(image);
    for (auto& unit : upper) {
        unit = static_cast<char16_t>(std::toupper(static_cast<int>(unit)));
    }
    Publish(image, 3000, upper);
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    Publish(image, 3000, DigestOf(image) + u" ");
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    ExpectNothingLoaded();
}

TEST_F(FetchImageFromServer, MissingFileAndWrongPasswordAreNoFile) {
    Publish(ImageBytes(100, 17));
    // A missing file and a refused login both answer FETCH_NO_FILE, whereas RunFtpCheck tells the
    // two apart.
    ctx_.softwareRecord.sw_filename = u"a2.bin";
    EXPECT_EQ(FetchImage(ctx_), FETCH_NO_FILE);
    ctx_.softwareRecord.sw_filename = u"a1.bin";
    ctx_.endpoints.ftp.password = "wrong123";
    EXPECT_EQ(FetchImage(ctx_), FETCH_NO_FILE);
    ExpectNothingLoaded();
}

TEST_F(FetchImageFromServer, EmptyAndOversizedLengthsAreRefusedBeforeAnyTransfer) {
    // Length 0 is refused even when paired with the digest of no bytes.
    Publish(ImageBytes(100, 18), 0, DigestOf({}));
    // A closed port proves no connection is attempted: the answer is the length's, not the link's.
    ctx_.endpoints.ftp = ClosedPortEndpoint();
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    // One byte more than the 255 sectors accepted above.
    ctx_.softwareRecord.sw_length = 255 * 4096 + 1;
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    // The largest uint32 length, which rounded up to whole 4096-byte sectors would not fit in 32
    // bits.
    ctx_.softwareRecord.sw_length = 0xFFFFFFFFu;
    EXPECT_EQ(FetchImage(ctx_), FETCH_BAD_IMAGE);
    ExpectNothingLoaded();
}

TEST_F(FetchImageFromServer, PathLongerThan63CharactersIsNoFile) {
    const auto image = ImageBytes(100, 19);
    Publish(image);
    // The name length makes directory_ + "/" + name exactly 64 characters, one over the limit: a
    // 20-character directory gives a 43-character name and 20 + 1 + 43 = 64.
    const std::string name(64 - directory_.size() - 1, 'n');
    WriteFile(root_ / directory_ / name, image);
    ctx_.softwareRecord.sw_path = WidenLatin1(directory_);
    ctx_.softwareRecord.sw_filename = WidenLatin1(name);
    EXPECT_EQ(FetchImage(ctx_), FETCH_NO_FILE);
    // The too-long path is not even stored in remotePath.
    EXPECT_TRUE(ctx_.remotePath.empty());
    ExpectNothingLoaded();
}

// With a length inside the limits the closed port is actually tried, and a failed connection
// answers FETCH_NO_FILE.
TEST(FetchImageConnection, ClosedPortIsNoFile) {
    UpdaterContext ctx;
    ctx.endpoints.ftp = ClosedPortEndpoint();
    ctx.softwareRecord.sw_path = u"fw";
    ctx.softwareRecord.sw_filename = u"a1.bin";
    ctx.softwareRecord.sw_length = 100;
    ctx.softwareRecord.sw_md5 = DigestOf(ImageBytes(100));
    EXPECT_EQ(FetchImage(ctx), FETCH_NO_FILE);
}

class FetchImageFromStore : public FetchImageTestBase {
  protected:
    void SetUp() override {
        FtpEndpoint endpoint;
        // A file-scheme endpoint whose base path is the scratch directory; passing that directory
        // as root too makes Publish write straight into the store.
        endpoint.scheme = "file";
        endpoint.basePath = store_.Path().string();
        UseEndpoint(endpoint, store_.Path());
    }
    ScratchDirectory store_;
};

TEST_F(FetchImageFromStore, EmbeddedStoreServesThroughTheSameCode) {
    const auto image = ImageBytes(10000, 20);
    Publish(image);
    ASSERT_EQ(FetchImage(ctx_), FETCH_OK);
    // 10000 bytes round up to ceil(10000 / 4096) = 3 sectors.
    EXPECT_EQ(ctx_.bootParameters.sectorCount, 3);
    ctx_.softwareRecord.sw_filename = u"a2.bin";
    EXPECT_EQ(FetchImage(ctx_), FETCH_NO_FILE);
}

TEST_F(FetchImageFromStore, ADirectoryIsNoImage) {
    Publish(ImageBytes(100, 21));
    ctx_.softwareRecord.sw_path = WidenLatin1(directory_);
    // The name resolves to the lvds directory itself; only success is ruled out, not which failure
    // code is returned.
    ctx_.softwareRecord.sw_filename = u"lvds";
    EXPECT_NE(FetchImage(ctx_), FETCH_OK);
    ExpectNothingLoaded();
}

TEST(FetchImageInterrupted, ServerKilledMidwayLoadsNothing) {
    // Gated on the shared server's setting even though the test starts its own throttled server.
    if (!SharedFtpServer()) {
        GTEST_SKIP() << "TELVIX_TEST_FTP_HOST is not set (run through scripts/test-all)";
    }
    // Throttled to 32768 bytes per second, so the 512 KiB image would take 16 s.
    PrivateFtpServer server(32768);
    ASSERT_TRUE(server.Running());
    const auto image = ImageBytes(512 * 1024, 22);
    WriteFile(server.Access().root / "fw" / "big.bin", image);
    UpdaterContext ctx;
    ctx.endpoints.ftp = server.Access().endpoint;
    ctx.softwareRecord.sw_path = u"fw";
    ctx.softwareRecord.sw_filename = u"big.bin";
    ctx.softwareRecord.sw_length = static_cast<std::uint32_t>(image.size());
    ctx.softwareRecord.sw_md5 = DigestOf(image);
    // Runs the fetch on another thread so this one can kill the server mid-transfer; ctx is
    // captured by reference, and result.get() below waits for the thread before ctx goes out of
    // scope.
    auto result = std::async(std::launch::async, [&ctx] { return FetchImage(ctx); });
    // The throttled server needs 16 s for the whole image, so a started transfer is midway.
    ASSERT_TRUE(server.WaitForTransferStart());
    server.Kill();
    EXPECT_NE(result.get(), FETCH_OK);
    // A transfer cut short must leave the buffer empty, not holding the bytes received so far.
    EXPECT_TRUE(ctx.imageBuffer.empty());
}

}  // namespace

namespace {

// The catalogue fixture's images are on the shared server at their sw_path/sw_filename.
TEST(FetchImageFixtures, EveryFixtureImageIsServedAndVerifies) {
    const auto server = SharedFtpServer();
    const char* store = std::getenv("TELVIX_TEST_IMAGE_STORE");
    if (!server || store == nullptr) {
        GTEST_SKIP()
            << "TELVIX_TEST_FTP_HOST or TELVIX_TEST_IMAGE_STORE is not set (run through scripts/test-all)";
    }
    int fetched = 0;
    // Each regular file's path relative to the store becomes the record's directory and file name,
    // and its own size and digest become the catalogue values, so every fixture must verify
    // exactly as stored.
    for (const auto& entry : fs::recursive_directory_iterator(store)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), store);
        const auto image = ReadFile(entry.path());
        UpdaterContext ctx;
        ctx.endpoints.ftp = server->endpoint;
        ctx.softwareRecord.sw_path = WidenLatin1(relative.parent_path().string());
        ctx.softwareRecord.sw_filename = WidenLatin1(relative.filename().string());
        ctx.softwareRecord.sw_length = static_cast<std::uint32_t>(image.size());
        ctx.softwareRecord.sw_md5 = DigestOf(image);
        // The relative path is streamed into the failure message to name the fixture that failed.
        EXPECT_EQ(FetchImage(ctx), FETCH_OK) << relative;
        ++fetched;
    }
    // Keeps an empty store from letting the test pass without fetching anything.
    EXPECT_GT(fetched, 0);
}

}  // namespace
