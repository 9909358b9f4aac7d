#include "commands/plot.h"
#include "samplefile.h"

#include <QTest>
#include <QXmlStreamReader>

namespace {

// A band's place: x, y, width.
struct Band
{
    double x = 0, y = 0, width = 0;
};

// What a picture holds, as an XML reader finds it.
struct Picture
{
    QString error;          // the reader's, where the picture is not well-formed XML
    QStringList texts;      // each text element's whole text, and each tooltip
    QStringList headings;   // each line of the strips' headings: its tspans' texts, joined by " | "
    QStringList infoLines;  // the line beneath each strip's heading: carrier, duty cycle, what it decodes to
    QStringList legend;     // each line of the legend: its labels, a colon and what they are
    int rows = 0;           // time axes
    QList<QPair<double, double>> pulses; // each block's x and width, in order
    QList<Band> frames, parts;
};

Picture read(const std::string &svg)
{
    Picture picture;
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    QStringList open;      // the texts of the text, tspan and title elements under way
    QStringList tspans;    // of the text element under way
    QStringList legendTexts; // of the legend's line under way
    bool inLegend = false;
    const auto holdsText = [](QStringView name) { return name == u"text" || name == u"tspan" || name == u"title"; };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto attributes = reader.attributes();
            const auto place = [&] {
                return Band{attributes.value("x").toDouble(), attributes.value("y").toDouble(),
                            attributes.value("width").toDouble()};
            };
            if (holdsText(reader.name()))
                open.append(QString());
            if (reader.name() == u"line" && attributes.value("class") == u"axis")
                ++picture.rows;
            if (reader.name() == u"rect" && attributes.value("class") == u"pulse")
                picture.pulses.append({attributes.value("x").toDouble(), attributes.value("width").toDouble()});
            if (reader.name() == u"rect" && attributes.value("class") == u"frame")
                picture.frames.append(place());
            if (reader.name() == u"rect" && attributes.value("class") == u"part")
                picture.parts.append(place());
            if (reader.name() == u"g" && attributes.value("class") == u"legend")
                inLegend = true;
        } else if (reader.isCharacters()) {
            for (QString &text : open)
                text += reader.text();
        } else if (reader.isEndElement() && holdsText(reader.name())) {
            const QString text = open.takeLast();
            picture.texts << text;
            if (reader.name() == u"tspan")
                tspans << text;
            if (reader.name() == u"text" && !tspans.isEmpty())
                picture.headings << tspans.join(" | ");
            if (reader.name() == u"text")
                tspans.clear();
            if (text.contains(u" pulses and spaces, ") && reader.name() == u"text")
                picture.infoLines << text;
            if (inLegend && reader.name() == u"text")
                legendTexts << text;
        } else if (reader.isEndElement() && reader.name() == u"g" && inLegend) {
            const QString meaning = legendTexts.takeLast();
            picture.legend << legendTexts.join(" ") + ": " + meaning;
            legendTexts.clear();
            inLegend = false;
        }
    }
    if (reader.hasError())
        picture.error = reader.errorString();
    return picture;
}

sampler::PlottedButton button(const QByteArray &file, const std::string &fileName = "butt1.but")
{
    const std::string content = file.toStdString();
    sampler::Result<sampler::Signal> signal = sampler::parseSampleFile(content, fileName);
    if (!std::holds_alternative<sampler::Signal>(signal))
        qFatal("%s", std::get<sampler::Failure>(signal).message.c_str());
    return {sampler::buttonLabel(content), fileName, std::get<sampler::Signal>(signal)};
}

std::string plotted(const std::vector<sampler::PlottedButton> &buttons)
{
    return sampler::plotSvg(buttons);
}

QByteArray rawLine(const std::vector<std::uint32_t> &durations)
{
    QByteArray line;
    for (std::size_t i = 0; i < durations.size(); ++i)
        line += (i ? " " : "") + QByteArray(i % 2 ? "-" : "+") + QByteArray::number(durations[i]);
    return line + '\n';
}

// A NEC frame of address 4, command 8, as a remote sends it.
std::vector<std::uint32_t> necFrame()
{
    std::vector<std::uint32_t> frame{9000, 4500};
    for (const unsigned byte : {0x04u, 0xfbu, 0x08u, 0xf7u}) {
        for (int bit = 0; bit < 8; ++bit)
            frame.insert(frame.end(), {560, (byte >> bit & 1) ? 1690u : 560u});
    }
    frame.push_back(560);
    return frame;
}

// An air conditioner's state in three frames of 140 bits: about half a second.
std::vector<std::uint32_t> airConditioner()
{
    std::vector<std::uint32_t> signal;
    for (int frame = 0; frame < 3; ++frame) {
        if (frame > 0)
            signal.push_back(20000);
        signal.insert(signal.end(), {3500, 1750});
        for (int bit = 0; bit < 140; ++bit)
            signal.insert(signal.end(), {430, bit % 3 == 0 ? 1300u : 430u});
        signal.push_back(430);
    }
    return signal;
}

} // namespace

class TestPlot : public QObject
{
    Q_OBJECT

private slots:
    void picturesEachSignal_data();
    void picturesEachSignal();
    void textFromTheFilesIsEscaped_data();
    void textFromTheFilesIsEscaped();
    void stripsShareOneTimeScale();
};

void TestPlot::picturesEachSignal_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("heading"); // its lines, each its tspans joined by " | "
    QTest::addColumn<QStringList>("labels");  // texts that the picture holds
    QTest::addColumn<QStringList>("absent");  // texts that it must not hold
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<int>("rows");

    const QString parameter = ": a parameter and its value, in decimal as the protocol's published definition writes it";
    const QString inverted = ": the named parameter's bits, sent inverted";
    const QString fixed = ": a fixed value: every frame of the protocol sends it, whatever the key";
    const QString check = ": a value worked out from the other fields, by which the receiver checks them";
    const QStringList necLegend{"D=4 F=8" + parameter, "~D ~F" + inverted};

    std::vector<std::uint32_t> necPress = necFrame();
    necPress.insert(necPress.end(), {40000, 9000, 2250, 560});
    const QStringList necParts{"NEC1 D=4 F=8", "header", "D=4", "~D", "F=8", "~F", "trailer"};
    QTest::newRow("nec press with a repeat code")
        << "Power    the television\n" + rawLine(necPress) << QStringList{"Power | the television | butt1.but"}
        << QStringList{"repeat"} + necParts << QStringList{"glitch", "passed over"}
        << "carrier: not given (the protocol's is 38.0 kHz), duty cycle: not given; 71 pulses and spaces, 119.8 ms; "
           "NEC1 D=4 F=8, and 1 repeat"
        << necLegend << 1;
    // RC-5's first bit and its last (a 0) begin and end with a space, in the silence around the frame.
    QTest::newRow("rc5 frame: fields inside the frame, a fixed bit")
        << QByteArray("Vol+     rc5\nscancode rc5:0x1e10\n") << QStringList{"Vol+ | rc5 | butt1.but"}
        << QStringList{"RC5 D=30 F=16", "1", "~F", "T=0", "D=30", "F=16"}
        << QStringList{"header", "repeat", "trailer"}
        << "carrier: 36.0 kHz, duty cycle: not given; 21 pulses and spaces, 23.1 ms; RC5 D=30 F=16"
        << QStringList{"T=0 D=30 F=16" + parameter, "~F" + inverted, "1" + fixed} << 1;
    QTest::newRow("panasonic: fixed fields and a check explained")
        << QByteArray("Pana     x\nscancode panasonic:0x010203\n") << QStringList{"Pana | x | butt1.but"}
        << QStringList{"Panasonic D=1 S=2 F=3", "header", "2", "32", "D=1", "S=2", "F=3", "check"} << QStringList{}
        << "carrier: 37.0 kHz, duty cycle: not given; 99 pulses and spaces, 52.3 ms; Panasonic D=1 S=2 F=3"
        << QStringList{"D=1 S=2 F=3" + parameter, "2 32" + fixed, "check" + check} << 1;
    QTest::newRow("parameters in decimal, the scancode not in hex")
        << QByteArray("Big      x\nscancode nec:0xa399\n") << QStringList{"Big | x | butt1.but"}
        << QStringList{"NEC1 D=163 F=153", "D=163", "F=153"} << QStringList{"nec:0xa399"}
        << "carrier: 38.0 kHz, duty cycle: not given; 67 pulses and spaces, 68.1 ms; NEC1 D=163 F=153"
        << QStringList{"D=163 F=153" + parameter, "~D ~F" + inverted} << 1;
    QTest::newRow("raw, no known protocol: no legend")
        << QByteArray("Odd      raw\ncarrier 40000\nduty_cycle 33\npulse 3000\nspace 1000\npulse 200\nspace 2500\npulse 700\n")
        << QStringList{"Odd | raw | butt1.but"} << QStringList{} << QStringList{"header", "repeat", "glitch"}
        << "carrier: 40.0 kHz, duty cycle: 33 %; 5 pulses and spaces, 7.4 ms; no known protocol" << QStringList{}
        << 1;
    QTest::newRow("a carrier given, no duty cycle")
        << QByteArray("Odd      raw\ncarrier 40000\npulse 3000\nspace 1000\npulse 700\n")
        << QStringList{"Odd | raw | butt1.but"} << QStringList{} << QStringList{}
        << "carrier: 40.0 kHz, duty cycle: not given; 3 pulses and spaces, 4.7 ms; no known protocol"
        << QStringList{} << 1;
    QTest::newRow("half a second, folded into rows of 120 ms")
        << "Cool     air conditioner\n" + rawLine(airConditioner()) << QStringList{"Cool | air conditioner | butt1.but"}
        << QStringList{"0", "120", "480", "600"} << QStringList{"header"}
        << "carrier: not given, duty cycle: not given; 851 pulses and spaces, 540.9 ms; no known protocol"
        << QStringList{} << 5;

    // An imported button's caption is the first 9 characters of its name, which its tooltip holds whole.
    QTest::newRow("the whole name: caption and tooltip as the file gives them")
        << QByteArray("\"AirCon 24AirCon 24 cool, from remote.ir\"\nscancode nec:0x408\n")
        << QStringList{"AirCon 24 | AirCon 24 cool, from remote.ir | butt1.but"} << QStringList{} << QStringList{}
        << "carrier: 38.0 kHz, duty cycle: not given; 67 pulses and spaces, 68.1 ms; NEC1 D=4 F=8" << necLegend << 1;
    const QByteArray first(100, 'a'), second(100, 'b');
    QTest::newRow("a name too long for a line goes on beneath it")
        << "Long     " + first + " " + second + "\nscancode nec:0x408\n"
        << QStringList{"Long | " + QString(first), QString(second) + " | butt1.but"} << QStringList{} << QStringList{}
        << "carrier: 38.0 kHz, duty cycle: not given; 67 pulses and spaces, 68.1 ms; NEC1 D=4 F=8" << necLegend << 1;

    std::vector<std::uint32_t> withGlitches{90, 3000};
    withGlitches.insert(withGlitches.end(), necPress.begin(), necPress.end());
    withGlitches.insert(withGlitches.end(), {30000, 250});
    QTest::newRow("glitches before and after")
        << "Glitchy  x\n" + rawLine(withGlitches) << QStringList{"Glitchy | x | butt1.but"}
        << QStringList{"passed over", "glitch", "repeat"} + necParts << QStringList{}
        << "carrier: not given (the protocol's is 38.0 kHz), duty cycle: not given; 75 pulses and spaces, 153.1 ms; "
           "NEC1 D=4 F=8, and 1 repeat; a cut frame, repeat codes or a glitch before the first frame passed over; "
           "a glitch after the last frame passed over"
        << necLegend << 2;
    QTest::newRow("nec frames of a held key")
        << QByteArray("Held     x\nscancode nec:0x408\nscancode nec:0x408\n") << QStringList{"Held | x | butt1.but"}
        << QStringList{"NEC1 D=4 F=8", "NEC1 D=4 F=8 (repeat)"} + necParts << QStringList{"repeat", "glitch"}
        << "carrier: 38.0 kHz, duty cycle: not given; 135 pulses and spaces, 176.1 ms; NEC1 D=4 F=8, and 1 repeat"
        << necLegend << 2;
    QTest::newRow("rc5 key held over several rows")
        << "Vol+     rc5\n" + QByteArray("scancode rc5:0x1e10\n").repeated(8) << QStringList{"Vol+ | rc5 | butt1.but"}
        << QStringList{"RC5 D=30 F=16", "RC5 D=30 F=16 (repeat)"} << QStringList{"glitch"}
        << "carrier: 36.0 kHz, duty cycle: not given; 175 pulses and spaces, 819.6 ms; RC5 D=30 F=16, and 7 repeats"
        << QStringList{"T=0 D=30 F=16" + parameter, "~F" + inverted, "1" + fixed} << 7;
}

// Beside what each row names, every picture keeps to one number base, every band of a frame's parts
// lies inside the frame's band of its row (the parts' band is 22 pixels beneath it), and no two bands of
// a kind begin at one place: a span draws nothing in a row it does not reach.
void TestPlot::picturesEachSignal()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, heading);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, absent);
    QFETCH(QString, info);
    QFETCH(QStringList, legend);
    QFETCH(int, rows);

    const Picture picture = read(plotted({button(file)}));
    QCOMPARE(picture.error, QString());
    QCOMPARE(picture.headings, heading);
    for (const QString &label : labels)
        QVERIFY2(picture.texts.contains(label), qPrintable(label + " missing from " + picture.texts.join(" | ")));
    for (const QString &label : absent)
        QVERIFY2(!picture.texts.contains(label), qPrintable(label));
    QCOMPARE(picture.infoLines, QStringList{info});
    QCOMPARE(picture.legend, legend);
    QCOMPARE(picture.rows, rows);

    for (const QString &text : picture.texts)
        QVERIFY2(!text.contains(u"0x"), qPrintable(text));
    for (const Band &part : picture.parts) {
        const bool inside = std::ranges::any_of(picture.frames, [&](const Band &frame) {
            return frame.y == part.y - 22 && part.x >= frame.x - 0.05 && part.x + part.width <= frame.x + frame.width + 0.05;
        });
        QVERIFY2(inside, qPrintable(QString("part at x %1, width %2").arg(part.x).arg(part.width)));
    }
    for (const QList<Band> &bands : {picture.frames, picture.parts}) {
        QSet<QPair<double, double>> places;
        for (const Band &band : bands) {
            QVERIFY2(!places.contains({band.x, band.y}), qPrintable(QString("two bands at x %1, y %2").arg(band.x).arg(band.y)));
            places.insert({band.x, band.y});
        }
    }
}

// Names (caption and tooltip) and file names hold any bytes: markup, quotes, control characters, broken
// UTF-8. The picture stays well-formed and shows them as a message would.
void TestPlot::textFromTheFilesIsEscaped_data()
{
    QTest::addColumn<QByteArray>("name"); // the caption, and the tooltip as well
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownFileName");

    QTest::newRow("markup") << QByteArray("<b>&amp;") << QByteArray("a&b<c>.but") << "<b>&amp;" << "a&b<c>.but";
    QTest::newRow("quotes") << QByteArray("'\"x\"'") << QByteArray("it's \"1\".but") << "'\"x\"'" << "it's \"1\".but";
    QTest::newRow("control characters") << QByteArray("A\x01\x1b[2J") << QByteArray("b\x7f\x02.but")
                                        << "A\\x01\\x1b[2J" << "b\\x7f\\x02.but";
    QTest::newRow("broken utf-8, and characters XML refuses")
        << QByteArray("\xff\xfe ok") << QByteArray("x\xef\xbf\xbe.but") << "\\xff\\xfe ok" << "x\\uFFFE.but";
    QTest::newRow("characters") << QByteArray("K\xc3\xbchl") << QByteArray("\xe2\x84\x96 1.but")
                                << QString::fromUtf8("K\u00fchl") << QString::fromUtf8("\u2116 1.but");
}

void TestPlot::textFromTheFilesIsEscaped()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, fileName);
    QFETCH(QString, shownName);
    QFETCH(QString, shownFileName);

    sampler::PlottedButton plottedButton = button("x\n+9000 -4500 +560\n");
    plottedButton.label = {name.toStdString(), name.toStdString()};
    plottedButton.fileName = fileName.toStdString();
    const Picture picture = read(plotted({plottedButton}));
    QCOMPARE(picture.error, QString());
    QCOMPARE(picture.headings, QStringList{shownName + " | " + shownName + " | " + shownFileName});
}

// Two recordings of one key side by side: the same blocks in each strip, on the scale the longest signal
// sets, here the air conditioner's rows of 120 ms.
void TestPlot::stripsShareOneTimeScale()
{
    const QByteArray nec = "Power    x\n" + rawLine(necFrame());
    const Picture alone = read(plotted({button(nec)}));
    const Picture together = read(plotted({button(nec), button(nec, "old.but"),
                                           button("Cool     x\n" + rawLine(airConditioner()))}));
    QCOMPARE(together.rows, 1 + 1 + 5);
    const qsizetype count = alone.pulses.size();
    QCOMPARE(count, 34);
    QCOMPARE(together.pulses.mid(0, count), together.pulses.mid(count, count));
    // 9 ms of NEC's header pulse: 1100 pixels are 80 ms alone, 120 ms beside the longer signal.
    QVERIFY(qAbs(alone.pulses.front().second - 9 * 1100 / 80.0) < 0.1);
    QVERIFY(qAbs(together.pulses.front().second - 9 * 1100 / 120.0) < 0.1);
}

QTEST_GUILESS_MAIN(TestPlot)
#include "tst_plot.moc"
