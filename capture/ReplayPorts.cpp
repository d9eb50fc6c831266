/*
 * Plays a capture back in place of the interface. A walker thread moves position_ through the
 * events the interface makes: replies, arrivals and removals, and listings. The program's report
 * and file writes move position_ through their own events and are checked against them. mutex_ and
 * changed_ coordinate the two sides, with 20 ms polls as a fallback. Replies are queued on
 * ReadQueues shared with the read handles. The first mismatch sets failure_; from then on writes
 * are accepted and nothing more is played.
 */
#include "capture/ReplayPorts.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "capture/ReplayRules.h"
#include "platform/ManualResetEvent.h"
#include "platform/ScratchDirectory.h"

namespace {

// Formats one byte as 0x and two upper-case digits for mismatch messages.
std::string HexByte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

// The replies waiting for one read handle. Shared with the handle, which may outlive nothing but
// is destroyed on the program's threads.
struct ReplayPorts::ReadQueue {
    std::string path;
    std::mutex mutex;
    std::deque<HidReportBytes> reports;
    ManualResetEvent ready;
    bool closed = false;  // the handle is gone
    // Points at the owner's receivedRead_, so reads and replies dropped with a closed handle both
    // count toward the replies the program has dealt with.
    std::atomic<std::size_t>* readCount = nullptr;
};

class ReplayPorts::ReadHandle final : public HidReadHandle {
  public:
    explicit ReadHandle(std::shared_ptr<ReadQueue> queue) : queue_(std::move(queue)) {}
    // Replies still queued die with the channel, as a real device's do when its handle closes.
    ~ReadHandle() override {
        std::lock_guard lock(queue_->mutex);
        queue_->closed = true;
        // Counting dropped replies as read keeps Finished and WaitSettled from waiting on replies
        // nobody can read.
        queue_->readCount->fetch_add(queue_->reports.size());
        queue_->reports.clear();
    }
    HidReadResult Read(HidReportBytes& report, ManualResetEvent& completion,
                       const ManualResetEvent& stop) override {
        for (;;) {
            if (stop.IsSet())
                return HidReadResult::Stopped;
            {
                std::lock_guard lock(queue_->mutex);
                if (!queue_->reports.empty()) {
                    report = queue_->reports.front();
                    queue_->reports.pop_front();
                    queue_->readCount->fetch_add(1);
                    completion.Set();
                    return HidReadResult::Report;
                }
                // Reset under the queue lock right after seeing it empty, so a Deliver pushing
                // afterwards sets it again and the wait below wakes.
                queue_->ready.Reset();
            }
            // Index 0 is stop; a wake of ready loops back to look at the queue again.
            if (ManualResetEvent::WaitAny({&stop, &queue_->ready}) == 0)
                return HidReadResult::Stopped;
        }
    }

  private:
    std::shared_ptr<ReadQueue> queue_;
};

class ReplayPorts::WriteHandle final : public HidWriteHandle {
  public:
    WriteHandle(ReplayPorts& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    bool Write(const HidReportBytes& report) override { return owner_.Write(path_, report); }

  private:
    ReplayPorts& owner_;
    std::string path_;
};

ReplayPorts::ReplayPorts(Capture capture, ReplaySpeed speed)
    : capture_(std::move(capture)), speed_(speed), scratch_(MakeScratchDirectory("telvix-replay-")) {
    // Totals are counted once here, and the walker thread starts last, after every member it reads
    // is set.
    for (const CaptureEvent& event : capture_.events) {
        if (event.kind == CaptureEventKind::Sent)
            ++progress_.sentTotal;
        else if (event.kind == CaptureEventKind::Received)
            ++progress_.receivedTotal;
    }
    progress_.eventsTotal = capture_.events.size();
    lastPlayed_ = std::chrono::steady_clock::now();
    walker_ = std::thread([this] { Walk(); });
}

// stopping_ is set under the lock so the walker and any Write or FileWritten waiting see it; the
// join comes before scratch_ is removed because the walker may still create volume directories.
ReplayPorts::~ReplayPorts() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    walker_.join();
    std::error_code ignored;
    if (!scratch_.empty())
        std::filesystem::remove_all(scratch_, ignored);
}

std::optional<std::string> ReplayPorts::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool ReplayPorts::Finished() const {
    const ReplayProgress now = Progress();
    // Every reply must also be read, so a capture walked to its end with replies still queued is
    // not finished.
    return now.eventsMet == now.eventsTotal && now.receivedRead == now.receivedTotal && !Failure();
}

bool ReplayPorts::WaitSettled(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // The channels count their reads without this lock, so the wait looks again every millisecond.
    while (!SettledLocked()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
}

bool ReplayPorts::SettledLocked() const {
    // A failed or stopping replay is settled: nothing more will be played.
    if (failure_ || stopping_)
        return true;
    // Replies handed out but not yet read keep the replay unsettled, whatever event comes next.
    if (receivedRead_.load() < delivered_)
        return false;
    if (position_ >= capture_.events.size())
        return true;
    switch (capture_.events[position_].kind) {
        // These are the program's to make, so the capture is waiting on it.
        case CaptureEventKind::Sent:
        case CaptureEventKind::File:
            return true;
        case CaptureEventKind::Change:
            return sinks_.Count() == 0;  // held back until the program listens
        default:
            return false;
    }
}

ReplayProgress ReplayPorts::Progress() const {
    std::lock_guard lock(mutex_);
    ReplayProgress now = progress_;
    now.receivedRead = receivedRead_.load();
    now.eventsMet = position_;
    return now;
}

void ReplayPorts::Fail(std::string message) {
    if (!failure_)
        failure_ = std::move(message);
    changed_.notify_all();
}

void ReplayPorts::Walk() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // PlayNext gives false when it played nothing; the walker then sleeps until notified or 20
        // ms pass.
        if (!PlayNext(lock))
            changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

bool ReplayPorts::PlayNext(std::unique_lock<std::mutex>& lock) {
    if (failure_ || position_ >= capture_.events.size())
        return false;
    const CaptureEvent& event = capture_.events[position_];
    // Reports and files are the program's to make: Write and FileWritten move past them.
    if (event.kind == CaptureEventKind::Sent || event.kind == CaptureEventKind::File)
        return false;
    // Example: events recorded at 1000 and 4500 µs; once the first is played, the second is due
    // 3.5 ms after lastPlayed_. Returning true makes Walk check stopping_ again before trying to
    // play it.
    if (speed_ == ReplaySpeed::Recorded) {
        const auto due =
            lastPlayed_ + std::chrono::microseconds(std::max<std::int64_t>(0, event.micros - lastMicros_));
        if (std::chrono::steady_clock::now() < due) {
            changed_.wait_until(lock, due);
            return true;
        }
    }
    switch (event.kind) {
        case CaptureEventKind::Received:
            Deliver(event.report);
            break;
        case CaptureEventKind::Change: {
            // An arrival before the program listens would be lost: wait for its subscription.
            if (sinks_.Count() == 0)
                return false;
            DeviceChange change = event.change;
            // Recorded volume paths are mapped by VolumeRoot, as ListVolumes entries are, so paths
            // in changes and listings agree.
            if (change.kind == DeviceKind::Volume)
                change.path = VolumeRoot(change.path);
            // position_ moves past the change before the unlock, so no thread can play it twice.
            ++position_;
            lastMicros_ = event.micros;
            lastPlayed_ = std::chrono::steady_clock::now();
            // The lock is released while sinks run, so a sink calling a port method that takes
            // mutex_ does not block on it.
            lock.unlock();
            sinks_.Deliver(change);
            lock.lock();
            changed_.notify_all();
            return true;
        }
        case CaptureEventKind::Collections:
            // This listing now decides Present, so later opens and the end-of-capture write check
            // follow it.
            collections_ = event.collections;
            break;
        case CaptureEventKind::Volumes:
            volumes_.clear();
            for (const CapturedVolume& volume : event.volumes) {
                VolumeEntry entry = volume.entry;
                entry.rootPath = VolumeRoot(entry.rootPath);
                volumes_.push_back(std::move(entry));
            }
            break;
        default:
            break;  // strings are looked up where they are asked for; the end marks nothing
    }
    ++position_;
    lastMicros_ = event.micros;
    lastPlayed_ = std::chrono::steady_clock::now();
    changed_.notify_all();
    return true;
}

// A reply goes to the newest channel still open. The channels' reads do not fail when their
// device leaves: the program closes them, as it does when the real device goes, and a reply the
// interface sent just before it left can still be read, as from a real device's buffer. When the
// program closed that channel already, the reply died with it, as it would have.
void ReplayPorts::Deliver(const HidReportBytes& report) {
    // delivered_ counts even a reply with no open channel; receivedRead_ is bumped for that drop
    // below, so the two still balance.
    ++delivered_;
    // Example: readers_ holds A (closed) then B (open); walking from the back, B gets the reply.
    // With both closed, nobody does.
    for (auto it = readers_.rbegin(); it != readers_.rend(); ++it) {
        std::lock_guard lock((*it)->mutex);
        if ((*it)->closed)
            continue;
        (*it)->reports.push_back(report);
        (*it)->ready.Set();
        return;
    }
    receivedRead_.fetch_add(1);
}

bool ReplayPorts::Write(const std::string& path, const HidReportBytes& report) {
    std::unique_lock lock(mutex_);
    // index is 1-based: the third report sent is named #3 in messages.
    const std::size_t index = ++sentSeen_;
    for (;;) {
        if (failure_ || stopping_)
            return true;  // a silent interface takes reports and never answers
        if (position_ >= capture_.events.size()) {
            // A capture that ends with the interface gone (unplugged): writes to it fail, as a
            // real device's do once it has left.
            if (!Present(path))
                return false;
            Fail("sent report #" + std::to_string(index) + " goes beyond the end of the capture (" +
                 std::to_string(progress_.sentTotal) + " reports recorded)");
            return true;
        }
        const CaptureEvent& event = capture_.events[position_];
        if (event.kind == CaptureEventKind::File) {
            Fail("sent report #" + std::to_string(index) + " where the capture has " + event.fileName +
                 " written onto the volume (line " + std::to_string(event.line) + ")");
            return true;
        }
        if (event.kind == CaptureEventKind::Sent)
            break;
        // Events the interface makes still lie ahead; wait for the walker to play them before
        // matching.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    const CaptureEvent& event = capture_.events[position_];
    // The comparison is DifferingBytes from ReplayRules.h; only the positions it returns count as
    // differences.
    const std::vector<std::size_t> differing = DifferingBytes(event.report, report);
    if (!differing.empty()) {
        std::string message = "sent report #" + std::to_string(index) + " (capture line " +
                              std::to_string(event.line) + ") differs from the capture:";
        // Only the first eight differing bytes are named; 11 differences give eight names and "and
        // 3 more".
        for (std::size_t i = 0; i < differing.size() && i < 8; ++i) {
            const std::size_t at = differing[i];
            message += (i == 0 ? " byte " : ", byte ") + std::to_string(at) + " is " + HexByte(report[at]) +
                       ", recorded " + HexByte(event.report[at]);
        }
        if (differing.size() > 8)
            message += " and " + std::to_string(differing.size() - 8) + " more";
        Fail(std::move(message));
        return true;
    }
    ++position_;
    ++progress_.sentMatched;
    lastMicros_ = event.micros;
    lastPlayed_ = std::chrono::steady_clock::now();
    bool taken = true;
    // A Refused right after the matched Sent is consumed here, and the program's write returns
    // false, as the device's did.
    if (position_ < capture_.events.size() && capture_.events[position_].kind == CaptureEventKind::Refused) {
        taken = false;
        ++position_;
    }
    changed_.notify_all();
    return taken;
}

void ReplayPorts::FileWritten(const WrittenFile& file) {
    std::unique_lock lock(mutex_);
    const std::string name = std::filesystem::path(file.path).filename().string();
    for (;;) {
        if (failure_ || stopping_)
            return;
        if (position_ >= capture_.events.size()) {
            Fail(name + " was written onto the volume after the end of the capture");
            return;
        }
        const CaptureEvent& event = capture_.events[position_];
        if (event.kind == CaptureEventKind::Sent) {
            // sentSeen_ + 1 is the number Write will give the next report sent.
            Fail(name + " was written onto the volume where the capture has sent report #" +
                 std::to_string(sentSeen_ + 1) + " (line " + std::to_string(event.line) + ")");
            return;
        }
        if (event.kind == CaptureEventKind::File)
            break;
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    const CaptureEvent& event = capture_.events[position_];
    // Name, size and MD5 must all match; the name is compared without its directory, as the
    // recorder stored it.
    if (event.fileName != name || event.fileSize != file.size || event.fileMd5 != file.md5) {
        Fail("the file written onto the volume (" + name + ", " + std::to_string(file.size) + " bytes, MD5 " +
             file.md5 + ") differs from the capture's (" + event.fileName + ", " +
             std::to_string(event.fileSize) + " bytes, MD5 " + event.fileMd5 + ", line " +
             std::to_string(event.line) + ")");
        return;
    }
    ++position_;
    ++progress_.filesMatched;
    changed_.notify_all();
}

std::vector<HidCollectionInfo> ReplayPorts::ListCollections() {
    std::lock_guard lock(mutex_);
    return collections_;
}

std::optional<std::u16string> ReplayPorts::StringNear(CaptureEventKind kind, const std::string& path) const {
    // The string read next in the capture (up to the program's next report), else the last one read.
    const auto& events = capture_.events;
    // Example: at position_ 10, a Product for path P at event 12 with no Sent or File before it
    // wins; otherwise the latest one before 10 is returned; with none, nothing.
    for (std::size_t i = position_; i < events.size(); ++i) {
        if (events[i].kind == CaptureEventKind::Sent || events[i].kind == CaptureEventKind::File)
            break;
        if (events[i].kind == kind && events[i].path == path)
            return events[i].text;
    }
    for (std::size_t i = std::min(position_, events.size()); i-- > 0;) {
        if (events[i].kind == kind && events[i].path == path)
            return events[i].text;
    }
    return std::nullopt;
}

std::optional<std::u16string> ReplayPorts::ReadProductString(const std::string& path) {
    std::lock_guard lock(mutex_);
    return StringNear(CaptureEventKind::Product, path);
}

std::optional<std::u16string> ReplayPorts::ReadSerialString(const std::string& path) {
    std::lock_guard lock(mutex_);
    return StringNear(CaptureEventKind::Serial, path);
}

// Called with mutex_ held; a path is present only while the last played listing includes it.
bool ReplayPorts::Present(const std::string& path) const {
    return std::any_of(collections_.begin(), collections_.end(),
                       [&](const HidCollectionInfo& c) { return c.path == path; });
}

std::unique_ptr<HidReadHandle> ReplayPorts::OpenRead(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!Present(path))
        return nullptr;
    auto queue = std::make_shared<ReadQueue>();
    queue->path = path;
    queue->readCount = &receivedRead_;
    // Handles that are gone need no more replies.
    std::erase_if(readers_, [](const std::shared_ptr<ReadQueue>& q) {
        std::lock_guard queueLock(q->mutex);
        return q->closed;
    });
    // Newest last, so Deliver, walking from the back, hands replies to this channel first.
    readers_.push_back(queue);
    return std::make_unique<ReadHandle>(std::move(queue));
}

std::unique_ptr<HidWriteHandle> ReplayPorts::OpenWrite(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!Present(path))
        return nullptr;
    // Write handles keep a reference to this adapter, so they must be gone before it is.
    return std::make_unique<WriteHandle>(*this, path);
}

DeviceSubscription ReplayPorts::Subscribe(DeviceChangeSink sink) {
    // Wakes the walker, which holds a Change back until a sink exists.
    DeviceSubscription subscription = sinks_.Add(std::move(sink));
    changed_.notify_all();
    return subscription;
}

std::vector<VolumeEntry> ReplayPorts::ListVolumes() {
    std::lock_guard lock(mutex_);
    return volumes_;
}

std::string ReplayPorts::VolumeRoot(const std::string& recordedRoot) {
    auto found = volumeRoots_.find(recordedRoot);
    if (found != volumeRoots_.end())
        return found->second;
    // Each new recorded root gets volume1, volume2 and so on under scratch_, in the order first
    // met; the same recorded root always maps to the same directory.
    const std::filesystem::path root = scratch_ / ("volume" + std::to_string(volumeRoots_.size() + 1));
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);
    // generic_string gives forward slashes, and a trailing slash is added.
    std::string text = root.generic_string() + "/";
    volumeRoots_.emplace(recordedRoot, text);
    return text;
}
