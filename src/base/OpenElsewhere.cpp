/*
 * Looks through the descriptors listed under /proc for one that refers to the same file as the
 * given path. Files are compared by device and inode, so another name or a hard link matches too.
 * The answer holds only for the moment of the scan.
 */
#include "base/OpenElsewhere.h"

#include <QFile>

#if defined(Q_OS_LINUX)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#endif

bool FileOpenInOtherProcess(const QString& path)
{
#if defined(Q_OS_LINUX)
    struct stat wanted {};
    if (::stat(QFile::encodeName(path).constData(), &wanted) != 0)
        return false;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return false;
    // This process may have the file open itself, which must not count.
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (!found) {
        const dirent* process = ::readdir(processes);
        if (process == nullptr)
            break;
        const std::string pid = process->d_name;
        // Process folders have purely numeric names; entries such as "meminfo" are skipped.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (fds == nullptr)
            continue; // gone meanwhile, or another user's
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat open {};
            // stat follows the descriptor's link to the open file itself.
            if (::stat((fdFolder + '/' + fd->d_name).c_str(), &open) == 0 &&
                open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino) {
                // Ends both loops while still passing the two closedir calls.
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return found;
#else
    Q_UNUSED(path);
    return false;
#endif
}
