// Arbitrary bytes as a button file: the first field and the caption and tooltip cut from it. The field
// must not depend on how the file arrives in pieces, and the caption and tooltip must come from it.

#include "pad/buttonfiles.h"
#include "pad/fieldreader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

// Hands out the bytes a few at a time, as a file that another program is still writing might.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(const QByteArray &bytes, qint64 step) : m_bytes(bytes), m_step(step) {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 size = std::min({maxSize, m_step, qint64(m_bytes.size()) - m_position});
        std::memcpy(data, m_bytes.constData() + m_position, size_t(size));
        m_position += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_position >= m_bytes.size() && QIODevice::atEnd(); }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_position + QIODevice::bytesAvailable(); }

private:
    QByteArray m_bytes;
    qint64 m_step;
    qint64 m_position = 0;
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QString> field = readFirstField(buffer);

    TrickleDevice trickle(bytes, size > 0 ? 1 + data[0] % 7 : 1);
    trickle.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    require(readFirstField(trickle) == field);

    if (!field) {
        require(bytes.isEmpty() || bytes == QByteArrayLiteral("\xEF\xBB\xBF"));
        return 0;
    }
    const Caption shown = captionOf(*field);
    require(!shown.caption.startsWith(u' ') && !shown.caption.endsWith(u' '));
    require(field->contains(shown.caption));
    require(shown.caption.toUcs4().size() <= 9);
    require(shown.toolTip == noToolTipNotice ? field->toUcs4().size() <= 9 : field->endsWith(shown.toolTip));
    return 0;
}
