/*
 * Drives the custom query list through its buttons and checks the rows, the requests sent to the
 * list's owner and the popups. Fixture plays the owner: its handlers record what u_ListPresenter
 * emits and answer through a bool reference, while ScriptedBuilder stands in for the modal dialog
 * and ScriptedPromptService for the message boxes. A click therefore runs a whole add, edit or
 * delete before it returns, and the checks can follow at once. Scripted answers and the builder
 * creator must be set before the click that uses them. Widgets released with deleteLater() go when
 * a test sends the DeferredDelete events itself.
 */
#include "exports/CustomQueryItem.h"
#include "exports/dialogs/Iu_ListItemBuilder.h"
#include "exports/dialogs/u_CustomQueryItem.h"
#include "exports/dialogs/u_ListPresenter.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// The add/edit dialog without a window: exec() answers at once with the
// scripted outcome and, when accepting, the scripted value.
class ScriptedBuilder : public Iu_ListItemBuilder
{
public:
    ScriptedBuilder(bool accept, const QVariant& result, QWidget* parent)
        : Iu_ListItemBuilder(KelmPreferences(), parent), accept(accept), result(result)
    {
    }
    bool isDataSupported(const QVariant& data) override { return data.canConvert<CustomQueryItem>(); }
    // Returning 0 leaves itemData untouched, as a cancelled dialog would. On accept the result
    // must be in itemData before the return, since that is where the edited value is left for the
    // caller.
    int exec() override
    {
        if (!accept)
            return 0;
        itemData = result;
        return 1;
    }
    // Last value given to displayData(); edit() reads it to prove that the dialog was filled with
    // the row's old query.
    QVariant loaded;

protected:
    void displayData(const QVariant& data) override { loaded = data; }

private:
    bool accept;
    QVariant result;
};

QVariant item(const QString& name, const QString& query = QStringLiteral("SELECT 1"))
{
    return QVariant::fromValue(CustomQueryItem(name, query));
}

// A row holding some other type would give a default-constructed item here, not an error.
CustomQueryItem shown(Iu_ListItem* row)
{
    return row->itemData.value<CustomQueryItem>();
}

// Sorted, so the tests compare which rows exist and not the order they stand in.
QStringList names(const u_ListPresenter& list)
{
    QStringList out;
    for (Iu_ListItem* row : list.rows())
        out.append(shown(row).name);
    out.sort();
    return out;
}

// Finds the button by object name at any depth below root. QVERIFY leaves just this helper when
// the button is missing: the failure is recorded, but the calling test runs on.
void click(QWidget* root, const char* button)
{
    auto* b = root->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A list with rows a and b, whose owner answers every request with `ok`
// and records what it was asked.
struct Fixture
{
    // The handlers below write this->ok because a plain ok would name the constructor's parameter,
    // which they do not capture.
    explicit Fixture(bool ok) : list(QStringLiteral("KELM Custom Queries"), KelmPreferences(), nullptr), ok(ok)
    {
        // Set before listItems() at the end of this constructor, so that a creator is in place
        // when rows a and b are made.
        list.setItemCreator([this]() { return new u_CustomQueryItem(&list); });
        // Sender and receiver share a thread, so the handler runs inside the emission and the
        // presenter sees opOk as soon as the emit returns. A queued connection could not answer
        // this way.
        QObject::connect(&list, &u_ListPresenter::saveItemFwd, &list,
                         [this](QVariant oldData, QVariant newData, bool& opOk) {
                             saves.append({oldData, newData});
                             opOk = this->ok;
                         });
        QObject::connect(&list, &u_ListPresenter::deleteItemFwd, &list, [this](QVariant data, bool& opOk) {
            deletes.append(data);
            opOk = this->ok;
        });
        QObject::connect(&list, &u_ListPresenter::customItemOpFwd, &list,
                         [this](Iu_ListItem*, QVariant data, QString op, bool& opOk) {
                             // Running row b is recorded as "run:b", so one string shows both the
                             // operation and the item it was asked for.
                             ops.append(op + QLatin1Char(':') + data.value<CustomQueryItem>().name);
                             opOk = this->ok;
                         });
        list.listItems({item(QStringLiteral("a")), item(QStringLiteral("b"))});
    }
    // Gives null when no row has the name; the tests ask for a and b, which the constructor has
    // listed.
    Iu_ListItem* row(const QString& name) const
    {
        for (Iu_ListItem* r : list.rows())
            if (shown(r).name == name)
                return r;
        return nullptr;
    }
    u_ListPresenter list;
    bool ok;
    // Old and new item of each save request, in the order asked. An add has an invalid QVariant as
    // its old item.
    QVector<QPair<QVariant, QVariant>> saves;
    QVariantList deletes;
    QStringList ops;
    // Constructed before the constructor's body runs, so it is in place when the rows are listed.
    ScriptedPromptService prompts;
};

} // namespace

class TestListPresenter : public QObject
{
    Q_OBJECT
private slots:
    void add_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("ownerOk");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("popups");
        QTest::addColumn<int>("saves");
        QTest::newRow("stored") << true << true << QStringList{"a", "b", "c"}
                                << QStringList{"Successfully saved item!"} << 1;
        // The save count is 1 here too: the owner was asked and said no, so c must not appear in
        // the list.
        QTest::newRow("refused") << true << false << QStringList{"a", "b"} << QStringList{"Failed to add item!"} << 1;
        // The owner would agree in this case, so a request sent despite the cancel would show up
        // as a third row and a popup.
        QTest::newRow("cancelled") << false << true << QStringList{"a", "b"} << QStringList() << 0;
    }

    void add()
    {
        QFETCH(bool, accept);
        QFETCH(bool, ownerOk);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, popups);
        QFETCH(int, saves);
        Fixture f(ownerOk);
        f.list.setBuilderCreator([&]() { return new ScriptedBuilder(accept, item(QStringLiteral("c")), &f.list); });
        // Carries out deletions that are already pending, so the click starts from a settled list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click(&f.list, "btnAdd");
        QCOMPARE(names(f.list), rows);
        QCOMPARE(f.prompts.texts(), popups);
        QCOMPARE(f.saves.size(), saves);
        if (saves) {
            QVERIFY(!f.saves.first().first.isValid());
            QCOMPARE(f.saves.first().second.value<CustomQueryItem>().name, QStringLiteral("c"));
        }
    }

    // The dialog offers "SELECT 2" in all three cases; the query column is what the row must show
    // afterwards, the new text just when the owner stored it.
    void edit_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("ownerOk");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("popups");
        QTest::newRow("stored") << true << true << "SELECT 2" << QStringList{"Successfully saved item!"};
        QTest::newRow("refused") << true << false << "SELECT 1" << QStringList{"Failed to edit item!"};
        QTest::newRow("cancelled") << false << true << "SELECT 1" << QStringList();
    }

    void edit()
    {
        QFETCH(bool, accept);
        QFETCH(bool, ownerOk);
        QFETCH(QString, query);
        QFETCH(QStringList, popups);
        Fixture f(ownerOk);
        // Turns null by itself when the dialog is destroyed, which the last check relies on.
        QPointer<ScriptedBuilder> builder;
        f.list.setBuilderCreator([&]() {
            builder = new ScriptedBuilder(accept, item(QStringLiteral("a"), QStringLiteral("SELECT 2")), &f.list);
            return builder.data();
        });
        // Kept across the edit: the checks below read the same widget, so the presenter has to
        // update the row in place.
        Iu_ListItem* row = f.row(QStringLiteral("a"));
        click(row, "btnEdit");
        QVERIFY(builder);
        QCOMPARE(builder->loaded.value<CustomQueryItem>().query, QStringLiteral("SELECT 1"));
        QCOMPARE(shown(row).query, query);
        QCOMPARE(f.prompts.texts(), popups);
        QCOMPARE(f.saves.size(), accept ? 1 : 0);
        if (accept)
            QCOMPARE(f.saves.first().first.value<CustomQueryItem>().query, QStringLiteral("SELECT 1"));
        // deleteLater() needs the event loop, which does not run here, so the pending deletion is
        // sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!builder); // the dialog lives only for the edit
    }

    void remove_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("ownerOk");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<QString>("lastPopup");
        QTest::newRow("deleted") << true << true << QStringList{"b"} << 1
                                 << "Delete will be <b>permament</b>. Proceed?";
        // The question comes first and the error after it, so the error is the last popup. The
        // owner was asked once, yet both rows stay.
        QTest::newRow("refused") << true << false << QStringList{"a", "b"} << 1 << "Error in deleting item!";
        QTest::newRow("not confirmed") << false << true << QStringList{"a", "b"} << 0
                                       << "Delete will be <b>permament</b>. Proceed?";
    }

    void remove()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, ownerOk);
        QFETCH(QStringList, rows);
        QFETCH(int, deletes);
        QFETCH(QString, lastPopup);
        Fixture f(ownerOk);
        // The question is answered during the click, so the answer has to be queued first.
        f.prompts.script(confirm ? PromptAnswer::yes() : PromptAnswer::no());
        click(f.row(QStringLiteral("a")), "btnRemove");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(names(f.list), rows);
        QCOMPARE(f.deletes.size(), deletes);
        QCOMPARE(f.prompts.texts().last(), lastPopup);
        // The question draws its bold word.
        QVERIFY(f.prompts.questions().first().richText);
    }

    void removingLastRowShowsEmptyText()
    {
        Fixture f(true);
        // isVisible() is false for a child of a hidden window; without show() the final check on
        // the empty text could not pass.
        f.list.show();
        auto* empty = f.list.findChild<QLabel*>(QStringLiteral("lblEmptyText"));
        auto* header = f.list.findChild<QWidget*>(QStringLiteral("grpLabels"));
        QVERIFY(!empty->isVisible());
        // Two answers, one for each of the two removals below.
        f.prompts.scriptYes();
        f.prompts.scriptYes();
        click(f.row(QStringLiteral("a")), "btnRemove");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!empty->isVisible());
        click(f.row(QStringLiteral("b")), "btnRemove");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(empty->isVisible());
        QVERIFY(!header->isVisible());
        QVERIFY(f.list.rows().isEmpty());
    }

    void runOperation()
    {
        Fixture f(false);
        click(f.row(QStringLiteral("b")), "btnRun");
        QCOMPARE(f.ops, QStringList{QStringLiteral("run:b")});
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("Error in performing run on item!")});
    }

    // The owner's handlers turn the event loop while they wait for the core.
    void buttonsDisabledWhileOwnerAnswers()
    {
        Fixture f(true);
        auto* add = f.list.findChild<QPushButton*>(QStringLiteral("btnAdd"));
        // Both flags start as true, so the test also fails if the handler is not reached.
        bool addEnabled = true;
        bool rowEnabled = true;
        Iu_ListItem* row = f.row(QStringLiteral("a"));
        // A second handler on the same signal, run after the fixture's own. It looks at the
        // buttons in the middle of the request and leaves the answer alone.
        QObject::connect(&f.list, &u_ListPresenter::customItemOpFwd, &f.list, [&](Iu_ListItem*, QVariant, QString, bool&) {
            addEnabled = add->isEnabled();
            rowEnabled = row->isEnabled();
        });
        click(row, "btnRun");
        QVERIFY(!addEnabled);
        QVERIFY(!rowEnabled);
        QVERIFY(add->isEnabled());
        QVERIFY(row->isEnabled());
    }

    void lateReplyAfterCloseIsDropped()
    {
        ScriptedPromptService prompts;
        QPointer<u_ListPresenter> list = new u_ListPresenter(QStringLiteral("L"), KelmPreferences(), nullptr);
        list->setItemCreator([&]() { return new u_CustomQueryItem(list); });
        list->setBuilderCreator([&]() { return new ScriptedBuilder(true, item(QStringLiteral("c")), list); });
        QObject::connect(list.data(), &u_ListPresenter::saveItemFwd, list.data(),
                         [&](QVariant, QVariant, bool& opOk) {
                             // The lambda holds the QPointer by reference, so it is null from here
                             // on. The reply is still true, to tempt a presenter that carries on
                             // after its own end into reporting success.
                             delete list.data(); // closed and gone before the reply
                             opOk = true;
                         });
        // click() survives the button going with its dialog; a synthetic mouse
        // release would touch it afterwards.
        list->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        QVERIFY(!list);
        QVERIFY(prompts.texts().isEmpty());
    }

    void headerFollowsFirstRow()
    {
        Fixture f(true);
        f.list.resize(900, 500);
        f.list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        // The header labels may be built later from the event loop, hence the polling.
        QTRY_COMPARE(f.list.findChild<QWidget*>(QStringLiteral("grpLabels"))->findChildren<QLabel*>().size(), 2);
        Iu_ListItem* row = f.row(QStringLiteral("a"));
        const QMap<QString, int> dims = row->getWidgetElemDimensions();
        for (QLabel* label : f.list.findChild<QWidget*>(QStringLiteral("grpLabels"))->findChildren<QLabel*>()) {
            QVERIFY2(dims.contains(label->text()), qPrintable(label->text()));
            // Both sides are read again on each try, because the row's widths can still change
            // while the layout settles; dims above serves for the name check.
            QTRY_COMPARE(label->maximumWidth(), row->getWidgetElemDimensions().value(label->text()));
        }
    }

    void rowElidesLongTexts()
    {
        u_CustomQueryItem row(nullptr);
        row.resize(500, 38);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // 207 characters, too long for a row 500 pixels wide.
        const QString longQuery = QStringLiteral("SELECT ") + QString(200, QLatin1Char('x'));
        row.setData(item(QStringLiteral("n"), longQuery));
        auto* name = row.findChild<QLineEdit*>(QStringLiteral("txtName"));
        auto* query = row.findChild<QLineEdit*>(QStringLiteral("txtQuery"));
        QCOMPARE(name->text(), QStringLiteral("n"));
        // The field's first action marks a shortened text: hidden for "n", which fits, and visible
        // for the long query below.
        QVERIFY(!name->actions().first()->isVisible());
        QVERIFY(query->text().size() < longQuery.size());
        // The shown text is a true beginning of the query with no dots added; the whole query
        // stays in the ValueBuffer property.
        QVERIFY(longQuery.startsWith(query->text()));
        QVERIFY(query->actions().first()->isVisible());
        QVERIFY(!query->actions().first()->icon().pixmap(16, 16).isNull());
        QCOMPARE(query->property("ValueBuffer").toString(), longQuery);

        // Data of another type leaves the row as it was.
        row.setData(QVariant(5));
        QCOMPARE(shown(&row).query, longQuery);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestListPresenter)
#include "tst_listpresenter.moc"
