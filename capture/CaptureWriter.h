#pragma once
// Writes a capture file: the header when created, then one event line per call, time-stamped on
// the monotonic clock. Any thread may write; lines are never interleaved. Reports take a short
// path that formats the line by hand, so recording stays cheap beside a flashing run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "capture/CaptureFormat.h"

class CaptureWriter {
  public:
    // Creates (or empties) the file and writes the header; nullptr, with the reason in error,
    // when the file cannot be written.
    static std::unique_ptr<CaptureWriter> Create(const std::filesystem::path& file,
                                                 const CaptureHeader& header, std::string* error);
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // A sent or received report.
    void WriteReport(CaptureEventKind kind, const HidReportBytes& report);
    // Any other event; its micros are set here. Flushed at once.
    void Write(CaptureEvent event);
    // Pushes what was written to the file (the front ends call it when a step ends).
    void Flush();

    const std::filesystem::path& File() const { return file_; }

  private:
    CaptureWriter(std::filesystem::path file, std::FILE* stream);
    std::int64_t MicrosNow() const;
    void WriteLine(const std::string& line);

    std::filesystem::path file_;
    std::FILE* stream_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
};
