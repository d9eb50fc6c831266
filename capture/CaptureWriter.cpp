/*
 * Creates the capture file, writes its header line, then appends one event line per call, with all
 * writes after creation serialized by one mutex so threads never interleave lines. Report lines
 * are formatted by hand into a stack buffer and left in a 64 KiB stdio buffer. Other events go
 * through EventLine and are flushed at once, and Flush pushes out whatever is still buffered.
 */
#include "capture/CaptureWriter.h"

#include <cstring>

std::unique_ptr<CaptureWriter> CaptureWriter::Create(const std::filesystem::path& file,
                                                     const CaptureHeader& header, std::string* error) {
    // Directory errors are ignored: when the folder cannot be made, fopen fails below and gives
    // the reason.
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    std::FILE* stream = std::fopen(file.string().c_str(), "wb");
    if (stream == nullptr) {
        if (error != nullptr)
            *error = "cannot write the capture " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CaptureWriter> writer(new CaptureWriter(file, stream));
    // No lock is needed yet because no other thread has the writer; the header is flushed so even
    // a run that records nothing leaves a readable capture.
    writer->WriteLine(HeaderLine(header));
    writer->Flush();
    return writer;
}

// start_ is taken here, so every event's t counts microseconds from the writer's creation.
CaptureWriter::CaptureWriter(std::filesystem::path file, std::FILE* stream)
    : file_(std::move(file)), stream_(stream), start_(std::chrono::steady_clock::now()) {
    // Reports arrive in thousands during a flash: write them in large blocks.
    std::setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
}

CaptureWriter::~CaptureWriter() {
    std::fclose(stream_);
}

std::int64_t CaptureWriter::MicrosNow() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void CaptureWriter::WriteReport(CaptureEventKind kind, const HidReportBytes& report) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // {"t":<micros>,"ev":"received","r":"<130 hex digits>"}
    char line[200];
    const char* name = kind == CaptureEventKind::Sent ? "sent" : "received";
    std::lock_guard lock(mutex_);
    // n is the prefix length; the 130 hex digits and the three closing bytes follow it in the same
    // buffer, so the line needs no terminating NUL.
    int n = std::snprintf(line, sizeof line, "{\"t\":%lld,\"ev\":\"%s\",\"r\":\"",
                          static_cast<long long>(MicrosNow()), name);
    for (const std::uint8_t byte : report) {
        line[n++] = kDigits[byte >> 4];
        line[n++] = kDigits[byte & 0x0F];
    }
    std::memcpy(line + n, "\"}\n", 3);
    std::fwrite(line, 1, static_cast<std::size_t>(n) + 3, stream_);
}

void CaptureWriter::Write(CaptureEvent event) {
    std::lock_guard lock(mutex_);
    event.micros = MicrosNow();
    WriteLine(EventLine(event));
    // These are rare and tell what happened to the device: on disk at once, should the program end
    // without closing the capture.
    std::fflush(stream_);
}

// Takes no lock itself: Write holds mutex_ around it, and Create is alone with the writer.
void CaptureWriter::WriteLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fputc('\n', stream_);
}

void CaptureWriter::Flush() {
    std::lock_guard lock(mutex_);
    std::fflush(stream_);
}
