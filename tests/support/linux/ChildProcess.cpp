#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace {

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so an extra "PATH=/x" replaces PATH but not PATHEXT.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || x.rfind(name, 0) == 0;
        if (!replaced)
            entries.push_back(entry);
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// The pointers point into texts, which must outlive their use and stay unchanged. The final null
// ends the list as argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string BuiltCli() {
    return std::string(TELVIX_BINARY_DIR) + "/tools/cli/telvix-cli";
}

ChildRun RunChild(const std::string& program, std::vector<std::string> args,
                  const std::vector<std::string>& extraEnvironment,
                  const std::optional<std::string>& killWhenErrShows) {
    ChildRun run;
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        run.status = -1;
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to the pipes' write ends as its fds 1 and 2, and does not keep the read
    // ends open.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    args.insert(args.begin(), program);
    std::vector<std::string> environment = EnvironmentWith(extraEnvironment);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        run.status = -1;
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        // The child is killed at most once. After a kill its pipes close as it dies, which ends
        // the loop.
        if (std::chrono::steady_clock::now() > deadline && !run.killed) {
            ::kill(pid, SIGKILL);
            run.killed = true;
        }
        // A one-second poll, so the deadline is checked even while the child is silent.
        if (::poll(fds, 2, 1000) <= 0)
            continue;
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fd.fd);
                fd.fd = -1;
                --open;
                continue;
            }
            (fd.fd == outPipe[0] ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
        }
        // The text is searched over all stderr so far, so it matches even when split across reads.
        if (!run.killed && killWhenErrShows && run.err.find(*killWhenErrShows) != std::string::npos) {
            ::kill(pid, SIGKILL);
            run.killed = true;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit code of 3 gives 3; a death by SIGKILL gives -9.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}
