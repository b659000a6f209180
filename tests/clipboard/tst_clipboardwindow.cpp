/*
 * Drives a real MainWindow through the process's clipboard and checks the format list, the three
 * panes and the status bar. Each test starts with a clipboard without formats and a fresh window,
 * and reaches the widgets by their object names. Putting data on the clipboard updates the window
 * before the call returns, so checks can follow directly; the language change arrives as a posted
 * event and is waited for. The first tests fix the widget tree, layouts and translated texts that
 * the later ones build on, and the rest cover what is listed, shown, cut short or kept as the
 * clipboard changes.
 */
#include "mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

#include <memory>

namespace {

using Formats = QList<QPair<QString, QByteArray>>;

// Puts the given formats, in this order, on the process's clipboard.
void putOnClipboard(const Formats &formats)
{
    // The clipboard takes ownership of this object. With an empty list it is still set, as data
    // without formats, which is a different case from a cleared clipboard.
    auto *mime = new QMimeData;
    for (const auto &format : formats)
        mime->setData(format.first, format.second);
    QApplication::clipboard()->setMimeData(mime);
}

const QByteArray html = "<p>Hello <b>bold</b> world</p>";
// The length is given because the first byte is zero; without it the array would end up empty.
const QByteArray binary("\x00\x01\xab\xff", 4);

// Marks every text of the window's translation context, so a language change
// is visible in the widgets.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string means "no translation here", so texts of other contexts keep their normal
        // form.
        if (QByteArray(context) != "MainWindow")
            return QString();
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    // A translator without a loaded file counts as empty, and installTranslator() refuses an empty
    // one without announcing a language change.
    bool isEmpty() const override { return false; }
};

} // namespace

// The window is the only state, and it is replaced for every test. The small accessors read the
// widgets afresh on each call, so they can be used before and after a clipboard change.
class TestClipboardWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void objectTree_data();
    void objectTree();
    void layoutsAndSettings();
    void slotsArePublic();
    void languageChangeRetranslates();

    void noReadBeforeFirstChange();
    void formatsListedInOrder();
    void selectedFormatShownInPanes_data();
    void selectedFormatShownInPanes();
    void largeFormatShowsItsStart();
    void clipboardWithoutFormats();
    void notificationWithoutData();
    void notificationsRebuildAndReturnToFirstRow();

private:
    // Searches the whole tree below the window and gives null when the name or the type does not
    // fit. rich(), plain() and hex() use the result unchecked, so the names here must agree with
    // those in objectTree_data().
    template <typename T> T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QListWidget *formats() const { return child<QListWidget>("formats"); }
    QString rich() const { return child<QTextEdit>("richtext")->toPlainText(); }
    QString plain() const { return child<QPlainTextEdit>("plaintext")->toPlainText(); }
    QString hex() const { return child<QPlainTextEdit>("raw")->toPlainText(); }
    QStringList listed() const;

    std::unique_ptr<MainWindow> window;
};

// The clipboard is emptied before the window exists, so the new window neither finds formats of an
// earlier test nor receives a notification for this change.
void TestClipboardWindow::init()
{
    QApplication::clipboard()->setMimeData(new QMimeData);
    window = std::make_unique<MainWindow>();
}

// Destroying the window here keeps it from reacting when the next init() empties the clipboard.
void TestClipboardWindow::cleanup()
{
    window.reset();
}

QStringList TestClipboardWindow::listed() const
{
    QStringList names;
    for (int i = 0; i < formats()->count(); ++i)
        names << formats()->item(i)->text();
    return names;
}

// One row per widget: its name, exact class, the name of its parent and, for labels, the text.
void TestClipboardWindow::objectTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");

    // The widget's name doubles as the row name. The text stays empty for widgets that are not
    // labels, where it is not compared.
    const auto row = [](const char *name, const char *type, const char *parent,
                        const char *text = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(type)
                            << QString::fromLatin1(parent) << QString::fromLatin1(text);
    };
    row("centralwidget", "QWidget", "MainWindow");
    row("splitter_2", "QSplitter", "centralwidget");
    row("layoutWidget", "QWidget", "splitter_2");
    row("label", "QLabel", "layoutWidget", "Formats");
    row("formats", "QListWidget", "layoutWidget");
    row("splitter", "QSplitter", "splitter_2");
    row("layoutWidget1", "QWidget", "splitter");
    row("richtextLabel", "QLabel", "layoutWidget1", "Rich");
    row("richtext", "QTextEdit", "layoutWidget1");
    row("layoutWidget2", "QWidget", "splitter");
    row("plaintextLabel", "QLabel", "layoutWidget2", "Plain");
    row("plaintext", "QPlainTextEdit", "layoutWidget2");
    row("layoutWidget3", "QWidget", "splitter");
    row("hexLabel", "QLabel", "layoutWidget3", "Hex");
    row("raw", "QPlainTextEdit", "layoutWidget3");
    row("menubar", "QMenuBar", "MainWindow");
    row("statusbar", "QStatusBar", "MainWindow");
}

void TestClipboardWindow::objectTree()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, parent);
    QFETCH(QString, text);

    // Exactly one match is required, because child() would silently take the first of several
    // widgets with the same name and type.
    const QList<QWidget *> found = window->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *widget = found.first();
    // Comparing the class name demands the exact class; qobject_cast would also accept a subclass.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), type);
    QVERIFY(widget->parentWidget());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
}

// The window is not shown in this test, so the sizes read here are those set during construction,
// not ones a window manager has changed.
void TestClipboardWindow::layoutsAndSettings()
{
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Lorvane Clipscope"));
    QCOMPARE(window->size(), QSize(735, 613));
    QCOMPARE(window->centralWidget(), child<QWidget>("centralwidget"));
    QCOMPARE(window->menuBar(), child<QMenuBar>("menubar"));
    QCOMPARE(window->statusBar(), child<QStatusBar>("statusbar"));
    QCOMPARE(window->menuBar()->geometry(), QRect(0, 0, 735, 21));
    QVERIFY(window->menuBar()->actions().isEmpty());
    QVERIFY(window->statusBar()->currentMessage().isEmpty());

    // Layouts: name, owning widget, the widgets in order, zero margins or not.
    struct LayoutCheck
    {
        const char *name;
        const char *owner;
        QStringList items;
        bool zeroMargins;
    };
    // The zero margins are checked for the four layouts inside the splitters. For the outer one no
    // margin value is demanded.
    const LayoutCheck layouts[] = {
        {"verticalLayout_5", "centralwidget", {"splitter_2"}, false},
        {"verticalLayout_4", "layoutWidget", {"label", "formats"}, true},
        {"verticalLayout_2", "layoutWidget1", {"richtextLabel", "richtext"}, true},
        {"verticalLayout", "layoutWidget2", {"plaintextLabel", "plaintext"}, true},
        {"verticalLayout_3", "layoutWidget3", {"hexLabel", "raw"}, true},
    };
    for (const LayoutCheck &check : layouts) {
        auto *layout = window->findChild<QVBoxLayout *>(QLatin1String(check.name));
        QVERIFY2(layout, check.name);
        QCOMPARE(layout->parentWidget(), child<QWidget>(check.owner));
        // Looks from the widget to the layout, after the line above looked from the layout to the
        // widget. Both must name the same pair.
        QCOMPARE(child<QWidget>(check.owner)->layout(), layout);
        QStringList items;
        // Each item has to be a widget; a spacer or nested layout would have no widget() to ask
        // for a name.
        for (int i = 0; i < layout->count(); ++i)
            items << layout->itemAt(i)->widget()->objectName();
        QCOMPARE(items, check.items);
        if (check.zeroMargins)
            QCOMPARE(layout->contentsMargins(), QMargins());
    }

    auto *outer = child<QSplitter>("splitter_2");
    QCOMPARE(outer->orientation(), Qt::Horizontal);
    QCOMPARE(outer->count(), 2);
    QCOMPARE(outer->widget(0), child<QWidget>("layoutWidget"));
    QCOMPARE(outer->widget(1), child<QWidget>("splitter"));
    auto *inner = child<QSplitter>("splitter");
    QCOMPARE(inner->orientation(), Qt::Vertical);
    QCOMPARE(inner->count(), 3);
    QCOMPARE(inner->widget(0), child<QWidget>("layoutWidget1"));
    QCOMPARE(inner->widget(1), child<QWidget>("layoutWidget2"));
    QCOMPARE(inner->widget(2), child<QWidget>("layoutWidget3"));

    const QSizePolicy policy = formats()->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(policy.verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
    QCOMPARE(formats()->minimumSize(), QSize(0, 0));
    // 16777215 is Qt's largest widget size, 2 to the power of 24 minus 1, and means that no
    // maximum was set.
    QCOMPARE(formats()->maximumSize(), QSize(16777215, 16777215));

    auto *richtext = child<QTextEdit>("richtext");
    // Text can be selected and copied, but the flag for editing is absent, which is also what
    // makes isReadOnly() true below.
    QCOMPARE(richtext->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QVERIFY(richtext->isReadOnly());
    QVERIFY(!child<QPlainTextEdit>("plaintext")->isReadOnly());
    QVERIFY(!child<QPlainTextEdit>("raw")->isReadOnly());
}

// indexOfSlot() compares normalized signatures as text and gives -1 when there is no match, so a
// changed parameter type fails here as well as a changed name. Other tests call both slots
// directly.
void TestClipboardWindow::slotsArePublic()
{
    const QMetaObject *meta = window->metaObject();
    for (const char *signature : {"clipboardChanged(QClipboard::Mode)", "formatSelected()"}) {
        const int index = meta->indexOfSlot(signature);
        QVERIFY2(index >= 0, signature);
        QCOMPARE(meta->method(index).access(), QMetaMethod::Public);
    }
}

// The title is waited for first. The labels are compared without waiting because the same event
// has to change them too.
void TestClipboardWindow::languageChangeRetranslates()
{
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The language change reaches the widgets as a posted event.
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("<Lorvane Clipscope>"));
    QCOMPARE(child<QLabel>("label")->text(), QStringLiteral("<Formats>"));
    QCOMPARE(child<QLabel>("richtextLabel")->text(), QStringLiteral("<Rich>"));
    QCOMPARE(child<QLabel>("plaintextLabel")->text(), QStringLiteral("<Plain>"));
    QCOMPARE(child<QLabel>("hexLabel")->text(), QStringLiteral("<Hex>"));

    // Removing the translator causes a second language change, after which the source texts must
    // return.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("Lorvane Clipscope"));
    QCOMPARE(child<QLabel>("hexLabel")->text(), QStringLiteral("Hex"));
}

void TestClipboardWindow::noReadBeforeFirstChange()
{
    // The window made by init() has to go first, or it would see the change that this test wants
    // to happen before any window exists.
    window.reset();
    putOnClipboard({{"text/plain", "already there"}});
    window = std::make_unique<MainWindow>();
    window->show();
    QCoreApplication::processEvents();
    // Neither construction, showing nor the first events may read the clipboard; the list fills
    // with the next change.
    QCOMPARE(formats()->count(), 0);
    QVERIFY(plain().isEmpty());
    QVERIFY(hex().isEmpty());

    putOnClipboard({{"text/plain", "new"}});
    QCOMPARE(listed(), QStringList{"text/plain"});
    QCOMPARE(plain(), QStringLiteral("new"));
}

void TestClipboardWindow::formatsListedInOrder()
{
    putOnClipboard({{"text/html", html},
                    {"text/plain", "Hello bold world"},
                    {"application/x-lorvane-binary", binary}});
    // The order is the one in which the formats were offered, not sorted by name.
    QCOMPARE(listed(), QStringList({"text/html", "text/plain", "application/x-lorvane-binary"}));
    QCOMPARE(formats()->currentRow(), 0);
    // The current row and the selection are separate states in a list widget, so both are checked.
    QVERIFY(formats()->item(0)->isSelected());
    QCOMPARE(rich(), QStringLiteral("Hello bold world"));
    QCOMPARE(plain(), QString::fromLatin1(html));
    // 3c 70 3e 48 65 is "<p>He": the hex pane shows the bytes of the source, not the rendered
    // text.
    QVERIFY(hex().startsWith(QStringLiteral("3c 70 3e 48 65")));
}

// Each row gives one format, its bytes and what the three panes must show. An empty rich column
// means that the format is not rendered.
void TestClipboardWindow::selectedFormatShownInPanes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rich");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("hex");

    QTest::newRow("html") << "text/html" << html << "Hello bold world" << QString::fromLatin1(html)
                          << "3c 70 3e 48 65 6c 6c 6f 20 3c 62 3e 62 6f 6c 64 3c 2f 62 3e 20 77 6f "
                             "72 6c 64 3c 2f 70 3e";
    // These three names are all taken as RTF and must give the same result for the same bytes.
    const QByteArray rtf = "{\\rtf1\\ansi Hello {\\b bold} world}";
    for (const char *type : {"text/rtf", "application/rtf", "Rich Text Format"}) {
        QTest::newRow(type) << type << rtf << "Hello bold world" << QString::fromLatin1(rtf)
                            << QString::fromLatin1(rtf.toHex(' '));
    }
    // The text before the unclosed inner group is still shown, while "bold" inside it is not. The
    // plain and hex panes do not depend on the parse and show everything.
    QTest::newRow("rtf cut off")
        << "text/rtf" << QByteArray("{\\rtf1 Hello {\\b bold") << "Hello "
        << "{\\rtf1 Hello {\\b bold"
        << "7b 5c 72 74 66 31 20 48 65 6c 6c 6f 20 7b 5c 62 20 62 6f 6c 64";
    // The bytes are valid RTF, but the format's name decides, so the rich pane stays empty.
    QTest::newRow("rtf is not text/richtext") << "text/richtext" << QByteArray("{\\rtf1 x}") << ""
                                              << "{\\rtf1 x}"
                                              << "7b 5c 72 74 66 31 20 78 7d";
    QTest::newRow("html is only text/html")
        << "application/xhtml+xml" << QByteArray("<b>x</b>") << ""
        << "<b>x</b>"
        << "3c 62 3e 78 3c 2f 62 3e";
    QTest::newRow("one byte") << "text/plain" << QByteArray("\n") << ""
                              << "\n"
                              << "0a";
    // The final e is written as \x65 because a plain e after \x9f would be read as a further hex
    // digit.
    QTest::newRow("utf-8") << "text/plain;charset=utf-8" << QByteArray("Gr\xc3\xbc\xc3\x9f\x65")
                           << "" << QStringLiteral("Gr\u00fc\u00dfe") << "47 72 c3 bc c3 9f 65";
    // The literal is split before B for the same reason. The explicit length 6 keeps the zero
    // bytes, including the last. FF and 80 each become U+FFFD, while zero bytes remain characters
    // of the text.
    QTest::newRow("invalid and zero bytes")
        << "application/octet-stream"
        << QByteArray("A\x00\xff"
                      "B\x80\x00",
                      6)
        << "" << QStringView(u"A\u0000\uFFFDB\uFFFD\u0000", 6).toString() << "41 00 ff 42 80 00";
    // A format without bytes is still listed and can be selected; it empties the panes.
    QTest::newRow("empty format") << "application/x-empty" << QByteArray() << ""
                                  << ""
                                  << "";
}

void TestClipboardWindow::selectedFormatShownInPanes()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rich);
    QFETCH(QString, plain);
    QFETCH(QString, hex);

    // The HTML format comes first, so the panes show something to replace.
    Formats offered{{"text/html", "<i>shown first</i>"}};
    // For text/html the bytes replace those of the first entry, so the type is not offered twice
    // and row 0 is the one under test.
    if (format != QLatin1String("text/html"))
        offered.append(qMakePair(format, bytes));
    else
        offered.first().second = bytes;
    // A format after the tested one shows that the panes follow the selected row and not the last
    // one offered.
    offered.append(qMakePair(QStringLiteral("text/x-last"), QByteArray("last")));
    putOnClipboard(offered);
    if (format != QLatin1String("text/html")) {
        // this-> is needed because the fetched columns rich, plain and hex hide the methods of the
        // same names.
        QCOMPARE(this->rich(), QStringLiteral("shown first"));
        formats()->setCurrentRow(1);
    }
    QCOMPARE(formats()->currentItem()->text(), format);

    QCOMPARE(this->rich(), rich);
    QCOMPARE(this->plain(), plain);
    QCOMPARE(this->hex(), hex);
}

void TestClipboardWindow::largeFormatShowsItsStart()
{
    // "a" then two-byte characters: the text limit falls inside a character.
    QByteArray text("a");
    // The text ends up at least 100 bytes over the limit and has an odd size, one byte for "a"
    // plus two for each following character.
    while (text.size() < MainWindow::textPaneLimit + 100)
        text.append("\xc3\xa9");
    const QByteArray small = "small";
    putOnClipboard({{"text/html", "<p>" + text}, {"text/plain", text}, {"text/x-small", small}});

    // The rich pane renders the start of the HTML: "<p>a" and whole characters.
    QCOMPARE(rich(), QLatin1Char('a') + QString(MainWindow::textPaneLimit / 2 - 2, QChar(0xe9)));
    // The message has to name the full size, not the part shown; the 3 is for "<p>".
    const QString status = window->statusBar()->currentMessage();
    QVERIFY2(status.contains(QString::number(text.size() + 3)), qPrintable(status));

    formats()->setCurrentRow(1);
    QVERIFY(rich().isEmpty());
    // With a limit of 100, "a" and 49 characters take 99 bytes. Byte 100 would be half a character
    // and is left out, not shown as U+FFFD.
    const QString expected =
        QLatin1Char('a') + QString(MainWindow::textPaneLimit / 2 - 1, QChar(0xe9));
    // Comparing the sizes first gives a short failure message before the very long strings are
    // compared.
    QCOMPARE(plain().size(), expected.size());
    QCOMPARE(plain(), expected);
    // The hex pane has a limit of its own, counted in bytes, and may cut through a character.
    QCOMPARE(hex(), QString::fromLatin1(text.left(MainWindow::hexPaneLimit).toHex(' ')));
    QVERIFY(window->statusBar()->currentMessage().contains(QString::number(text.size())));

    formats()->setCurrentRow(2);
    QCOMPARE(plain(), QStringLiteral("small"));
    // The message about the cut must go away when the selected format fits.
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
}

// Data without formats clears the list but leaves the panes as they were. This differs from a
// cleared clipboard, where the list stays too.
void TestClipboardWindow::clipboardWithoutFormats()
{
    putOnClipboard({{"text/html", html}, {"text/plain", "plain"}});
    putOnClipboard({});
    QCOMPARE(formats()->count(), 0);
    QCOMPARE(rich(), QStringLiteral("Hello bold world"));
    QCOMPARE(plain(), QString::fromLatin1(html));

    // With the list empty, nothing can be shown or changed by a selection.
    window->formatSelected();
    QCOMPARE(plain(), QString::fromLatin1(html));
}

void TestClipboardWindow::notificationWithoutData()
{
    putOnClipboard({{"text/html", html}, {"text/plain", "plain"}});
    formats()->setCurrentRow(1);
    QApplication::clipboard()->clear();
    // The checks below mean something only if mimeData() is null now, so this condition is
    // verified first.
    QVERIFY2(!QApplication::clipboard()->mimeData(), "the clipboard still offers data");
    QCOMPARE(listed(), QStringList({"text/html", "text/plain"}));
    QCOMPARE(formats()->currentRow(), 1);
    QCOMPARE(plain(), QStringLiteral("plain"));
    QCOMPARE(hex(), QStringLiteral("70 6c 61 69 6e"));

    // The old contents stay selectable.
    formats()->setCurrentRow(0);
    // The clipboard offers nothing any more, so these contents must come from what the window kept
    // itself.
    QCOMPARE(rich(), QStringLiteral("Hello bold world"));
}

void TestClipboardWindow::notificationsRebuildAndReturnToFirstRow()
{
    putOnClipboard({{"text/plain", "one"}, {"text/x-two", "two"}, {"text/x-three", "three"}});
    formats()->setCurrentRow(2);
    QCOMPARE(plain(), QStringLiteral("three"));

    // text/plain was in row 0 and is now in row 1. The current row must go to 0, neither following
    // the format nor keeping the old number.
    putOnClipboard({{"text/x-two", "second"}, {"text/plain", "first"}});
    QCOMPARE(listed(), QStringList({"text/x-two", "text/plain"}));
    QCOMPARE(formats()->currentRow(), 0);
    QCOMPARE(plain(), QStringLiteral("second"));

    // A notification for the selection still reads the clipboard proper.
    formats()->setCurrentRow(1);
    window->clipboardChanged(QClipboard::Selection);
    QCOMPARE(listed(), QStringList({"text/x-two", "text/plain"}));
    QCOMPARE(formats()->currentRow(), 0);
    QCOMPARE(plain(), QStringLiteral("second"));
    QCOMPARE(hex(), QStringLiteral("73 65 63 6f 6e 64"));
}

// QTEST_MAIN creates the application object before the tests run, which widgets and the clipboard
// need.
QTEST_MAIN(TestClipboardWindow)
#include "tst_clipboardwindow.moc"
