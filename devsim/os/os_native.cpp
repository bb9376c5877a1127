// Native (Linux) services: flock, FIFOs as doorbells, no windows.
#include "devsim/os/os.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devsim::os {

FileLock::FileLock(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    handle_ = fd;
}

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_)); // closing releases the lock
}

bool WriteFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    std::uint8_t chunk[4096];
    bool ok = true;
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return ok;
}

bool AppendLine(const std::filesystem::path& file, std::string_view line) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string text(line);
    text += '\n';
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

std::string EnvVar(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::filesystem::path DefaultStateParent() {
    std::string xdg = EnvVar("XDG_DATA_HOME");
    if (!xdg.empty()) return xdg;
    std::string home = EnvVar("HOME");
    return std::filesystem::path(home.empty() ? "/tmp" : home) / ".local" / "share";
}

// The doorbell is a FIFO that its listener keeps open for reading and writing (so it
// never sees end-of-file); a ring writes one byte without blocking. With no listener
// left, opening it for writing fails with ENXIO.
struct Doorbell::Impl {
    std::filesystem::path file;
    int fd = -1;
};

Doorbell::Doorbell(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    ::unlink(file.c_str());
    if (::mkfifo(file.c_str(), 0600) == 0) impl_->fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
}

Doorbell::~Doorbell() {
    if (impl_->fd >= 0) ::close(impl_->fd);
    ::unlink(impl_->file.c_str());
}

bool Doorbell::ok() const { return impl_->fd >= 0; }

void Doorbell::wait() {
    char buf[64];
    ssize_t n;
    do n = ::read(impl_->fd, buf, sizeof buf); // blocks until a ring; takes all pending rings
    while (n < 0 && errno == EINTR);
}

void Doorbell::ring() {
    char c = 1;
    if (::write(impl_->fd, &c, 1) < 0) {} // a full pipe already means "rung"
}

bool RingDoorbell(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char c = 1;
    if (::write(fd, &c, 1) < 0) {} // EAGAIN: the pipe is full of rings already
    ::close(fd);
    return true;
}

int SendDeviceChange(bool, std::wstring_view, bool) { return 0; }

} // namespace devsim::os
