#include "fieldreader.h"

#include "firstfield/firstfield.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 chunkSize = 4096;

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; its five unassigned bytes keep their value.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;

    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        text[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

std::optional<QString> readFirstField(QIODevice &device)
{
    QByteArray bytes;
    std::size_t searchedTo = 0;
    std::array<char, chunkSize> chunk;
    for (;;) {
        // A read that gives nothing is the end of what was written: the first line of a file that the
        // sampler is still writing is taken as far as it goes. Asking the device whether it is at its end
        // would compare with the size on disk, which may have grown since.
        const qint64 got = device.read(chunk.data(), chunk.size());
        if (got < 0)
            return std::nullopt; // a read error
        bytes.append(chunk.data(), got);

        const FirstField field = findFirstField(std::string_view(bytes.constData(), bytes.size()), got == 0, searchedTo);
        switch (field.status) {
        case FirstField::Status::Found:
            return decode(bytes.sliced(field.begin, field.end - field.begin));
        case FirstField::Status::Missing:
            return std::nullopt; // nothing in the file, or only a byte-order mark
        case FirstField::Status::NeedMore:
            searchedTo = field.end;
            break;
        }
    }
}

std::optional<QString> readFirstField(const QString &fileName)
{
    // Only a regular file is read. Opening without blocking keeps a named pipe from stalling the pad,
    // and the type is checked on the file actually opened, not on its name.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return readFirstField(file);
}
