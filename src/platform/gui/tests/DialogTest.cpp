/*
 * Tests plat::Dialog through an order-entry dialog built from a template. Message maps, registered
 * by the base and the derived constructor, route button notifications, commands, registered
 * messages and timers to member handlers. Data exchange entries copy member values into the
 * controls and save them back with validation. The modal tests run DoModal while a ModalDriver
 * callback acts on the shown dialog. The DialogTest fixture instead creates the dialog modeless,
 * shown and active. Child pages, closing through Cancel and id-based Windows-style calls are
 * covered too.
 */
#include "platform/gui/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageBus.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/Eventually.h"
#include "testing/ScopedServices.h"

namespace {

using gui_testing::Click;
using plat::Control;
using plat::Style;

// IDC_TABLE1 and IDC_TABLE3 bound the ids 410 through 412, so the range entry in OrderDialog's map
// also covers the unnamed button 411.
constexpr int IDC_NAME = 400;
constexpr int IDC_COUNT = 401;
constexpr int IDC_PRICE = 402;
constexpr int IDC_GTC = 403;
constexpr int IDC_LAST = 404;
constexpr int IDC_BUY = 405;
constexpr int IDC_SELL = 406;
constexpr int IDC_TYPE = 407;
constexpr int IDC_SYMBOL = 408;
constexpr int IDC_TABLE1 = 410;
constexpr int IDC_TABLE3 = 412;
constexpr int IDC_APPLY = 413;
constexpr int ID_REMOVE_COMMAND = 34148;

// The static label has id -1, so it cannot be looked up. The Group mark on IDC_TYPE closes the
// Buy/Sell radio group, and the Group mark on IDOK opens a new group for OK and Cancel.
constexpr plat::DialogItem kOrderItems[] = {
    {-1, Control::Static, "Name:", {5, 7, 30, 8}},
    {IDC_NAME, Control::Edit, "", {40, 5, 60, 12}},
    {IDC_COUNT, Control::Edit, "", {40, 20, 60, 12}},
    {IDC_PRICE, Control::Edit, "", {40, 35, 60, 12}, Style::Right},
    {IDC_GTC, Control::AutoCheckBox, "GTC", {110, 5, 40, 10}},
    {IDC_LAST, Control::AutoThreeState, "Last", {110, 17, 40, 10}},
    {IDC_BUY, Control::AutoRadioButton, "Buy", {110, 30, 40, 10}, Style::Group},
    {IDC_SELL, Control::AutoRadioButton, "Sell", {110, 42, 40, 10}},
    {IDC_TYPE, Control::ComboBox, "", {5, 55, 60, 50}, Style::Group, "Market\nLimit\nStop"},
    {IDC_SYMBOL, Control::ComboBox, "", {70, 55, 60, 50}, Style::DropDown, "ES\nNQ"},
    {IDC_TABLE1, Control::PushButton, "T1", {5, 72, 20, 14}},
    {411, Control::PushButton, "T2", {27, 72, 20, 14}},
    {IDC_TABLE3, Control::PushButton, "T3", {49, 72, 20, 14}},
    {IDC_APPLY, Control::PushButton, "Apply", {71, 72, 30, 14}},
    {IDOK, Control::DefPushButton, "OK", {105, 90, 40, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {150, 90, 40, 14}},
};
constexpr plat::DialogTemplate kOrderTemplate{1534, "Order Placement", {195, 110}, {}, 0, kOrderItems};

// The function-local static registers the name once, on the first call, so the map entry and the
// posted messages all use the same number.
UINT PingMessage() {
    static const UINT ping = plat::RegisterWindowMessage("DialogTest.Ping");
    return ping;
}

// The base of the dialogs below: one entry a derived class overrides.
class BaseDialog : public plat::Dialog {
public:
    // The base map handles Apply and Table1. OrderDialog's later map takes over both ids, so these
    // handlers are never reached in the tests below.
    explicit BaseDialog(const plat::DialogTemplate& dialogTemplate) : Dialog(dialogTemplate) {
        AddMessageMap<BaseDialog>({
            {IDC_APPLY, BN_CLICKED, &BaseDialog::OnApply},
            {IDC_TABLE1, BN_CLICKED, &BaseDialog::OnFirstTable},
        });
    }

    std::vector<std::string> calls;

private:
    void OnApply() { calls.push_back("base apply"); }
    void OnFirstTable() { calls.push_back("base table"); }
};

class OrderDialog : public BaseDialog {
public:
    OrderDialog() : BaseDialog(kOrderTemplate) {
        // Handlers take different shapes: no arguments, the Notification, a WPARAM and LPARAM
        // pair, or the whole Message. Returned LRESULT values reach a bus Send.
        AddMessageMap<OrderDialog>({
            {IDC_NAME, EN_CHANGE, &OrderDialog::OnNameChanged},
            {IDC_TABLE1, IDC_TABLE3, BN_CLICKED, &OrderDialog::OnTable},
            {IDC_APPLY, BN_CLICKED, &OrderDialog::OnApply},
            {ID_REMOVE_COMMAND, plat::Notify::Command, &OrderDialog::OnRemove},
            {PingMessage(), &OrderDialog::OnPing},
            {WM_TIMER, &OrderDialog::OnTimer},
        });
        using X = plat::DataExchange<OrderDialog>;
        // Exchange runs in this order, and a save stops at the first failure. Int and Double check
        // their ranges, and Double loads with "%.2f". Check fills a bool, or an int that can hold
        // the indeterminate state. Radio stores the index within IDC_BUY's group, -1 for none.
        // ComboIndex and ComboText store the selection's index or text.
        AddDataExchange<OrderDialog>({
            X::Text(IDC_NAME, &OrderDialog::m_name),
            X::Int(IDC_COUNT, &OrderDialog::m_count, 0, 1000),
            X::Double(IDC_PRICE, &OrderDialog::m_price, "%.2f", 0.0, 1e6),
            X::Check(IDC_GTC, &OrderDialog::m_gtc),
            X::Check(IDC_LAST, &OrderDialog::m_last),
            X::Radio(IDC_BUY, &OrderDialog::m_side),
            X::ComboIndex(IDC_TYPE, &OrderDialog::m_type),
            X::ComboText(IDC_SYMBOL, &OrderDialog::m_symbol),
        });
    }

    // These values are loaded into the controls at init: m_side 1 checks Sell, m_type 2 selects
    // "Stop", and m_last shows the indeterminate state.
    std::string m_name = "first";
    int m_count = 10;
    double m_price = 1.5;
    bool m_gtc = true;
    int m_last = BST_INDETERMINATE;
    int m_side = 1;
    int m_type = 2;
    std::string m_symbol = "NQ";

    bool controlsAtInit = false;
    std::optional<int> endAtInit;
    int nameChanges = 0;
    std::vector<int> tables;
    std::vector<std::pair<WPARAM, LPARAM>> pings;
    std::vector<WPARAM> timers;

protected:
    // The control check runs before the base init loads the data. Ending here makes DoModal return
    // before the dialog shows.
    bool OnInitDialog() override {
        controlsAtInit = GetDlgItem(IDC_NAME) != nullptr && GetDlgItem(IDCANCEL) != nullptr;
        const bool result = BaseDialog::OnInitDialog();
        if (endAtInit) {
            EndDialog(*endAtInit);
        }
        return result;
    }

private:
    void OnNameChanged() { ++nameChanges; }
    void OnTable(plat::Notification& n) { tables.push_back(n.id); }
    void OnApply() { calls.push_back("derived apply"); }
    void OnRemove() { calls.push_back("remove"); }
    LRESULT OnPing(WPARAM wParam, LPARAM lParam) {
        pings.emplace_back(wParam, lParam);
        // Returning wParam + lParam lets a bus Send check the handler's result: 1 + 2 gives 3.
        return static_cast<LRESULT>(wParam + lParam);
    }
    LRESULT OnTimer(plat::Message& message) {
        timers.push_back(message.wParam);
        return 0;
    }
};

// A child page: Enter must not end it, so it overrides OnOK.
constexpr plat::DialogItem kPageItems[] = {
    {500, Control::Edit, "", {5, 5, 60, 12}},
    {IDCANCEL, Control::PushButton, "Cancel", {5, 20, 40, 14}},
};
// The Child style makes the page live inside its container. The template has no Visible style, so
// the page stays hidden after Create.
constexpr plat::DialogTemplate kPageTemplate{
    1135, "", {143, 206}, {"MS Sans Serif", 8}, plat::DialogStyle::Child, kPageItems};

class PageDialog : public plat::Dialog {
public:
    PageDialog() : Dialog(kPageTemplate) {}
    int enters = 0;

protected:
    // Counting here, without calling the base, keeps Enter from ending the page.
    void OnOK() override { ++enters; }
};

// Processes Qt events in slices of 5 ms, with 1 ms sleeps, until done is true. It returns false
// once kEventBound has passed.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kEventBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A modeless order dialog, shown and active, for the tests of its controls.
class DialogTest : public ::testing::Test {
protected:
    // Create(nullptr) makes a top-level modeless window. Activation is needed for the focus and
    // key tests.
    DialogTest() {
        m_dialog.Create(nullptr);
        m_dialog.show();
        QApplication::setActiveWindow(&m_dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    }

    // Declared before m_dialog, so the services are built before the dialog and destroyed after
    // it.
    testing_support::ScopedServices m_services;
    OrderDialog m_dialog;
};

using DialogDriver = gui_testing::ModalDriver<QDialog>;

TEST(DialogModal, EndsWithTheResultOfItsButtonsAndKeys) {
    struct Case {
        const char* how;
        std::function<void(OrderDialog&)> act;
        int result;
    };
    const auto key = [](int id, Qt::Key k) {
        return [id, k](OrderDialog& d) { QTest::keyClick(&d.Item<QWidget>(id), k); };
    };
    const Case cases[] = {
        {"OK", [](OrderDialog& d) { Click(d.Item<QPushButton>(IDOK)); }, IDOK},
        {"Cancel", [](OrderDialog& d) { Click(d.Item<QPushButton>(IDCANCEL)); }, IDCANCEL},
        {"Enter in an edit", key(IDC_NAME, Qt::Key_Return), IDOK},
        {"Enter on the keypad", key(IDC_PRICE, Qt::Key_Enter), IDOK},
        {"Escape", key(IDC_COUNT, Qt::Key_Escape), IDCANCEL},
        {"closing the window", [](OrderDialog& d) { d.close(); }, IDCANCEL},
    };
    // Each case builds a new dialog, and the driver acts once it shows. Enter in an edit or on the
    // keypad ends with IDOK. Escape and closing the window end with IDCANCEL. The dialog is hidden
    // after DoModal returns.
    for (const Case& c : cases) {
        OrderDialog dialog;
        DialogDriver driver([&](QDialog& shown) { c.act(dynamic_cast<OrderDialog&>(shown)); });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.how;
        EXPECT_TRUE(dialog.controlsAtInit) << c.how;
        EXPECT_FALSE(dialog.isVisible()) << c.how;
    }
}

TEST(DialogModal, OkWithBadInputStaysOpenUntilTheInputIsGood) {
    testing_support::ScopedServices services;
    // The prompter answers IDOK to the warning that "many" triggers. OK stays open, and after "7"
    // is entered, Enter saves the value and ends the dialog, with exactly one prompt shown.
    services.Prompter().Answer(IDOK);
    OrderDialog dialog;
    DialogDriver driver([&](QDialog&) {
        dialog.SetDlgItemText(IDC_COUNT, "many");
        Click(dialog.Item<QPushButton>(IDOK));
        EXPECT_TRUE(dialog.isVisible());
        dialog.SetDlgItemText(IDC_COUNT, "7");
        QTest::keyClick(&dialog.Item<QWidget>(IDC_NAME), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_count, 7);
    ASSERT_EQ(services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(services.Prompter().Prompts()[0].text, "Please enter an integer.");
}

TEST(DialogModal, EndingInInitDialogNeverShowsAndTheHandleLivesOnlyForTheRun) {
    {
        OrderDialog dialog;
        // With endAtInit set, DoModal returns IDCANCEL without the driver's callback ever running.
        dialog.endAtInit = IDCANCEL;
        DialogDriver shown([](QDialog& d) {
            ADD_FAILURE() << "the dialog showed";
            d.done(0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    OrderDialog second;
    HWND during;
    // The handle is a live bus window only during DoModal. After it returns, IsWindow fails and
    // GetSafeHwnd is null.
    DialogDriver driver([&](QDialog&) {
        during = second.GetSafeHwnd();
        EXPECT_TRUE(plat::MessageBus::Instance().IsWindow(during));
        second.EndDialog(42);
    });
    EXPECT_EQ(second.DoModal(), 42);
    EXPECT_FALSE(plat::MessageBus::Instance().IsWindow(during));
    EXPECT_FALSE(second.GetSafeHwnd());
}

TEST_F(DialogTest, DataExchangeLoadsAndSavesEveryKind) {
    // Loading formats 1.5 as "1.50". nameChanges is 1 because loading "first" changed the edit's
    // text.
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_NAME), "first");
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_COUNT), "10");
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_PRICE), "1.50");
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_GTC), BST_CHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_LAST), BST_INDETERMINATE);
    EXPECT_EQ(m_dialog.GetCheckedRadioButton(IDC_BUY, IDC_SELL), IDC_SELL);
    EXPECT_EQ(m_dialog.Combo(IDC_TYPE).GetCurSel(), 2);
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_SYMBOL), "NQ");
    EXPECT_EQ(m_dialog.nameChanges, 1);

    // The focus selected the whole name, so End moves the cursor and "!" appends instead of
    // replacing.
    QTest::keyClick(&m_dialog.Item<QLineEdit>(IDC_NAME), Qt::Key_End);  // the focus selected the text
    QTest::keyClicks(&m_dialog.Item<QLineEdit>(IDC_NAME), "!");
    // The saves below trim " 250 " to 250 and store 99.126 unrounded. Reloading formats the price
    // as "99.13".
    m_dialog.SetDlgItemText(IDC_COUNT, " 250 ");
    m_dialog.SetDlgItemText(IDC_PRICE, "99.126");
    Click(m_dialog.Item<QCheckBox>(IDC_GTC));
    Click(m_dialog.Item<QCheckBox>(IDC_LAST));
    Click(m_dialog.Item<QAbstractButton>(IDC_BUY));
    m_dialog.Combo(IDC_TYPE).SetCurSel(0);
    m_dialog.SetDlgItemText(IDC_SYMBOL, "YM");
    ASSERT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.m_name, "first!");
    EXPECT_EQ(m_dialog.m_count, 250);
    EXPECT_DOUBLE_EQ(m_dialog.m_price, 99.126);
    EXPECT_FALSE(m_dialog.m_gtc);
    EXPECT_EQ(m_dialog.m_last, BST_UNCHECKED);
    EXPECT_EQ(m_dialog.m_side, 0);
    EXPECT_EQ(m_dialog.m_type, 0);
    EXPECT_EQ(m_dialog.m_symbol, "YM");

    // Loading an unchanged text makes no change report.
    const int changes = m_dialog.nameChanges;
    m_dialog.UpdateData(false);
    EXPECT_EQ(m_dialog.nameChanges, changes);
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_PRICE), "99.13");
    // A side of -1 unchecks both buttons, so GetCheckedRadioButton returns 0.
    m_dialog.m_side = -1;
    m_dialog.UpdateData(false);
    EXPECT_EQ(m_dialog.GetCheckedRadioButton(IDC_BUY, IDC_SELL), 0);
}

TEST_F(DialogTest, ASaveThatFailsShowsTheMessageFocusesTheControlAndStops) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // Text that is not a number, empty text and a value beyond the int range all get the plain
    // message. Values outside 0..1000 or 0..1e6 get the range message.
    const Case cases[] = {
        {IDC_COUNT, "ten", "Please enter an integer."},
        {IDC_COUNT, "", "Please enter an integer."},
        {IDC_COUNT, "99999999999", "Please enter an integer."},
        {IDC_COUNT, "1001", "Please enter an integer between 0 and 1000."},
        {IDC_COUNT, "-1", "Please enter an integer between 0 and 1000."},
        {IDC_PRICE, "1,5", "Please enter a number."},
        {IDC_PRICE, "-0.5", "Please enter a number between 0 and 1000000."},
    };
    // Each case resets the members and puts the focus on IDC_NAME. A failure must then move the
    // focus to the bad control and select its whole text. The name, exchanged earlier, is saved,
    // and the price keeps 2.0 whenever the save stops at IDC_COUNT or IDC_PRICE.
    for (const Case& c : cases) {
        m_dialog.m_name = "kept";
        m_dialog.m_count = 3;
        m_dialog.m_price = 2.0;
        m_dialog.UpdateData(false);
        m_dialog.SetDlgItemText(IDC_NAME, "saved");
        m_dialog.SetDlgItemText(c.id, c.text);
        m_dialog.GotoDlgCtrl(IDC_NAME);
        m_services.Prompter().Answer(IDOK);
        EXPECT_FALSE(m_dialog.UpdateData(true)) << c.text;
        ASSERT_FALSE(m_services.Prompter().Prompts().empty());
        const auto& prompt = m_services.Prompter().Prompts().back();
        EXPECT_EQ(prompt.text, c.message) << c.text;
        EXPECT_EQ(prompt.icon, plat::PromptIcon::Warning);
        EXPECT_EQ(prompt.buttons, plat::PromptButtons::Ok);
        EXPECT_TRUE(m_dialog.Item<QWidget>(c.id).hasFocus()) << c.text;
        EXPECT_EQ(m_dialog.Item<QLineEdit>(c.id).selectedText(), QString::fromUtf8(c.text));
        EXPECT_EQ(m_dialog.m_name, "saved") << "the entries before the failure are saved";
        EXPECT_DOUBLE_EQ(m_dialog.m_price, 2.0) << "the entries after it are not";
    }
}

TEST_F(DialogTest, NotificationsReachTheNamedHandlersOfTheMap) {
    // Button 411 has no entry of its own and reaches OnTable only through the 410–412 range.
    Click(m_dialog.Item<QPushButton>(411));
    Click(m_dialog.Item<QPushButton>(IDC_TABLE3));
    Click(m_dialog.Item<QPushButton>(IDC_TABLE1));  // the derived class's range wins over the base's entry
    EXPECT_EQ(m_dialog.tables, (std::vector<int>{411, IDC_TABLE3, IDC_TABLE1}));

    // Apply reaches only the derived handler. A command with no map entry is dropped.
    Click(m_dialog.Item<QPushButton>(IDC_APPLY));
    m_dialog.SendCommand(ID_REMOVE_COMMAND);
    m_dialog.SendCommand(12345);  // no entry: nothing happens
    EXPECT_EQ(m_dialog.calls, (std::vector<std::string>{"derived apply", "remove"}));
}

TEST_F(DialogTest, MessagesOnTheBusReachTheMapByNumber) {
    auto& bus = plat::MessageBus::Instance();
    const HWND handle = m_dialog.GetSafeHwnd();
    ASSERT_TRUE(bus.IsWindow(handle));

    // Post is delivered only once events are pumped. Send returns the handler's 1 + 2 = 3, and a
    // message with no map entry returns 0.
    EXPECT_TRUE(bus.Post(handle, plat::Message{PingMessage(), 5, 7}));
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog.pings.empty(); }));
    EXPECT_EQ(m_dialog.pings.front(), (std::pair<WPARAM, LPARAM>{5, 7}));
    EXPECT_EQ(bus.Send(handle, plat::Message{PingMessage(), 1, 2}, testing_support::kEventBound), 3);
    EXPECT_EQ(bus.Send(handle, plat::Message{WM_USER + 99, 0, 0}, testing_support::kEventBound), 0);

    // Timer 77, set to 10 ms, arrives as WM_TIMER with the timer id in wParam.
    ASSERT_TRUE(bus.SetTimer(handle, 77, 10));
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog.timers.empty(); }));
    EXPECT_EQ(m_dialog.timers.front(), 77u);
    bus.KillTimer(handle, 77);

    // The page's handle is a bus window from Create until the page is destroyed.
    auto page = std::make_unique<PageDialog>();
    page->Create(&m_dialog);
    const HWND pageHandle = page->GetSafeHwnd();
    EXPECT_TRUE(bus.IsWindow(pageHandle));
    page.reset();
    EXPECT_FALSE(bus.IsWindow(pageHandle));
}

TEST_F(DialogTest, AChildPageLivesInItsContainerAndOnlyItsOwnOkAndCancelEndIt) {
    PageDialog page;
    page.Create(&m_dialog);
    EXPECT_EQ(page.parentWidget(), &m_dialog);
    EXPECT_FALSE(page.isWindow());
    EXPECT_TRUE(page.isHidden()) << "a template without Visible stays hidden";
    // A second Create throws logic_error. The template font of size 8 gives the edit a pixel size
    // of 11.
    EXPECT_THROW(page.Create(&m_dialog), std::logic_error);
    EXPECT_EQ(page.Controls()->Find(500)->font().pixelSize(), 11);

    page.show();
    QTest::keyClick(&page.Item<QWidget>(500), Qt::Key_Return);
    EXPECT_EQ(page.enters, 1);
    EXPECT_TRUE(page.isVisible());

    // Escape does nothing while Cancel is disabled. Once Cancel is enabled again, the base
    // OnCancel hides the page.
    page.EnableWindow(IDCANCEL, false);
    QTest::keyClick(&page.Item<QWidget>(500), Qt::Key_Escape);
    EXPECT_TRUE(page.isVisible()) << "Escape does nothing while Cancel is disabled";
    page.EnableWindow(IDCANCEL, true);
    QTest::keyClick(&page.Item<QWidget>(500), Qt::Key_Escape);
    EXPECT_FALSE(page.isVisible()) << "the base OnCancel hides a page";
}

// A dialog whose Cancel keeps it open, as one that asks first may.
class StayingDialog : public plat::Dialog {
public:
    StayingDialog() : Dialog(kOrderTemplate) {}
    int cancels = 0;

protected:
    // Not calling the base keeps the window open, so a close counts the cancel and returns false.
    void OnCancel() override { ++cancels; }
};

TEST_F(DialogTest, ClosingGoesThroughCancelAndIsDoneOnlyWhenTheWindowWent) {
    // The base Cancel hides a modeless dialog: the close is done, as the
    // application's quit, which closes every window, needs to see.
    EXPECT_TRUE(m_dialog.close());
    EXPECT_FALSE(m_dialog.isVisible());

    StayingDialog staying;
    staying.Create(nullptr);
    staying.show();
    EXPECT_FALSE(staying.close());
    EXPECT_EQ(staying.cancels, 1);
    EXPECT_TRUE(staying.isVisible());
}

TEST_F(DialogTest, ControlsAnswerWindowsCallsById) {
    struct IntCase {
        const char* text;
        bool isSigned;
        int value;
        bool translated;
    };
    // A signed read accepts surrounding spaces and a minus sign. An unsigned read rejects "-17"
    // and returns 4294967295 as the int -1. Trailing letters, empty text and 2147483648 in a
    // signed read fail and give 0.
    const IntCase ints[] = {
        {"42", true, 42, true},          {" -17 ", true, -17, true}, {"-17", false, 0, false},
        {"4294967295", false, -1, true}, {"12abc", true, 0, false},  {"", true, 0, false},
        {"2147483648", true, 0, false},
    };
    for (const IntCase& c : ints) {
        m_dialog.SetDlgItemText(IDC_COUNT, c.text);
        // translated starts as the opposite of the expected value, so a call that leaves it
        // unwritten fails the check.
        bool translated = !c.translated;
        EXPECT_EQ(m_dialog.GetDlgItemInt(IDC_COUNT, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    m_dialog.SetDlgItemInt(IDC_COUNT, -3);
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_COUNT), "-3");
    // An unsigned set of -1 writes its unsigned value, 4294967295.
    m_dialog.SetDlgItemInt(IDC_COUNT, -1, false);
    EXPECT_EQ(m_dialog.GetDlgItemText(IDC_COUNT), "4294967295");

    m_dialog.CheckRadioButton(IDC_BUY, IDC_SELL, IDC_BUY);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_BUY), BST_CHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_SELL), BST_UNCHECKED);
    m_dialog.CheckDlgButton(IDC_LAST, BST_CHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_LAST), BST_CHECKED);

    m_dialog.EnableWindow(IDC_PRICE, false);
    m_dialog.ShowWindow(IDC_GTC, SW_HIDE);
    EXPECT_FALSE(m_dialog.GetDlgItem(IDC_PRICE)->isEnabled());
    EXPECT_TRUE(m_dialog.GetDlgItem(IDC_GTC)->isHidden());
    m_dialog.ShowWindow(IDC_GTC, SW_SHOW);
    EXPECT_TRUE(m_dialog.GetDlgItem(IDC_GTC)->isVisible());

    // GetDlgItem returns null for an unknown id. Item throws for an unknown id or the wrong widget
    // type, Combo throws for a control that is not a combo box, and SetDlgItemText throws for an
    // unknown id.
    EXPECT_EQ(m_dialog.GetDlgItem(999), nullptr);
    EXPECT_THROW(m_dialog.Item<QLineEdit>(999), std::logic_error);
    EXPECT_THROW(m_dialog.Item<QLineEdit>(IDC_GTC), std::logic_error);
    EXPECT_THROW(m_dialog.Combo(IDC_NAME), std::logic_error);
    EXPECT_THROW(m_dialog.SetDlgItemText(999, "x"), std::logic_error);
}

}  // namespace
