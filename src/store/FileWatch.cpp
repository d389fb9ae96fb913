#include "FileWatch.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What happens to the file inside the watched folder.
constexpr uint32_t kFileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// What happens to the watched folder itself.
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// On an upper folder we only wait for the next folder down to appear.
constexpr uint32_t kUpperEvents = IN_CREATE | IN_MOVED_TO;

} // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {}

FileWatch::~FileWatch()
{
    stop();
}

bool FileWatch::start(const QString& filePath)
{
    stop();
    const QFileInfo info(filePath);
    m_filePath = info.absoluteFilePath();
    m_folder = info.absolutePath();
    m_fileName = QFile::encodeName(info.fileName());

    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        return false;
    }
    arm();
    if (m_wd < 0) {
        stop();
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FileWatch::readEvents);
    return true;
}

void FileWatch::stop()
{
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd); // drops every watch on it
    }
    m_fd = -1;
    m_wd = -1;
    m_watchedFolder.clear();
    m_nextName.clear();
}

bool FileWatch::arm()
{
    // A folder may appear between finding it missing and watching the one
    // above; looking again after the watch is placed closes that gap.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!armOnce()) {
            return false;
        }
        if (m_nextName.isEmpty()) {
            return true;
        }
        if (!QFileInfo(QDir(m_watchedFolder).filePath(QFile::decodeName(m_nextName))).isDir()) {
            return false;
        }
    }
    return m_nextName.isEmpty() && m_wd >= 0;
}

bool FileWatch::armOnce()
{
    if (m_wd >= 0) {
        inotify_rm_watch(m_fd, m_wd);
        m_wd = -1;
    }
    m_watchedFolder.clear();
    m_nextName.clear();

    QString folder = m_folder;
    QByteArray childName;
    for (;;) {
        const uint32_t mask =
            (childName.isEmpty() ? kFileEvents : kUpperEvents) | kSelfEvents | IN_ONLYDIR;
        m_wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask);
        if (m_wd >= 0) {
            m_watchedFolder = folder;
            m_nextName = childName;
            return true;
        }
        const QFileInfo info(folder);
        const QString parent = info.absolutePath();
        if ((errno != ENOENT && errno != ENOTDIR) || parent == folder) {
            return false;
        }
        childName = QFile::encodeName(info.fileName());
        folder = parent;
    }
}

void FileWatch::readEvents()
{
    bool concernsFile = false;
    bool rearm = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0) {
            break; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost; the file may have changed among them.
                concernsFile = true;
                rearm = true;
                continue;
            }
            if (event->wd != m_wd) {
                continue; // left over from a watch already replaced
            }
            if (event->mask & kSelfEvents) {
                rearm = true;
                concernsFile = concernsFile || m_nextName.isEmpty();
                continue;
            }
            const QByteArray name = event->len ? QByteArray(event->name) : QByteArray();
            if (m_nextName.isEmpty()) {
                concernsFile = concernsFile || name == m_fileName;
            } else if (name == m_nextName) {
                rearm = true;
            }
        }
    }
    if (rearm) {
        const bool wasOnFolder = m_nextName.isEmpty() && !m_watchedFolder.isEmpty();
        const bool onFolder = arm();
        // Back on the folder after it was missing: the file may have come with it.
        concernsFile = concernsFile || (onFolder && !wasOnFolder);
    }
    if (concernsFile) {
        emit changed();
    }
}
