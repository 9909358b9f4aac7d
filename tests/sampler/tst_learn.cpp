#include "commands/learn.h"
#include "protocols.h"

#include <QTest>

using sampler::Durations;

Q_DECLARE_METATYPE(Durations)

namespace {

Durations encoded(const char *protocol, std::uint64_t value, bool toggle = false)
{
    return *sampler::encode({protocol, value}, toggle);
}

// Every value stretched or shrunk by `factor`, every other one the other way.
Durations wobbled(Durations durations, double factor)
{
    for (std::size_t i = 0; i < durations.size(); ++i)
        durations[i] = std::uint32_t(durations[i] * (i % 2 ? 2 - factor : factor));
    return durations;
}

// A signal of no protocol: what a learning run keeps raw.
const Durations raw = {3000, 1000, 500, 500, 500, 1500, 500, 700, 900, 2500, 400};

} // namespace

// Two presses of one key are the same key where a learning run keeps them; any doubt asks again.
class TestLearn : public QObject
{
    Q_OBJECT

private slots:
    void pressesAgree_data();
    void pressesAgree();
};

void TestLearn::pressesAgree_data()
{
    QTest::addColumn<Durations>("first");
    QTest::addColumn<Durations>("second");
    QTest::addColumn<bool>("alike");

    QTest::newRow("one code, timed a little differently")
        << encoded("nec", 0x408) << wobbled(encoded("nec", 0x408), 1.1) << true;
    QTest::newRow("two codes") << encoded("nec", 0x408) << encoded("nec", 0x409) << false;
    QTest::newRow("one key, its toggle flipped between the presses")
        << encoded("rc5", 0x10) << encoded("rc5", 0x10, true) << true;
    QTest::newRow("one code, the other raw") << encoded("nec", 0x408) << raw << false;
    QTest::newRow("raw, the same shape within a fifth") << raw << wobbled(raw, 1.15) << true;
    QTest::newRow("raw, a value off by more than a fifth") << raw << wobbled(raw, 1.3) << false;
    QTest::newRow("raw, a value more")
        << raw << [] { Durations more = raw; more.insert(more.end(), {500, 500}); return more; }() << false;
}

void TestLearn::pressesAgree()
{
    QFETCH(Durations, first);
    QFETCH(Durations, second);
    QFETCH(bool, alike);

    QVERIFY(sampler::decode(first).has_value() == (first != raw));
    QCOMPARE(sampler::pressesAlike(first, second), alike);
    QCOMPARE(sampler::pressesAlike(second, first), alike);
}

QTEST_APPLESS_MAIN(TestLearn)
#include "tst_learn.moc"
