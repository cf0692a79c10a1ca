#include "mainwindow/EditorPanel.h"

#include "mainwindow/ContactList.h"
#include "mainwindow/FitScrollBar.h"
#include "store/ContactRecord.h"
#include "toolkit/KeyCodes.h"

#include "ui_EditorPanel.h"

using namespace Qt::StringLiterals;

EditorPanel::EditorPanel(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::EditorPanel>())
{
    ui_->setupUi(this);
    connect(ui_->确定按钮1, &QAbstractButton::clicked, this, &EditorPanel::saveRequested);
    connect(ui_->取消按钮1, &QAbstractButton::clicked, this, &EditorPanel::cancelRequested);
    ConnectBoxes();
}

EditorPanel::~EditorPanel() = default;

void EditorPanel::PlaceCompanyPage()
{
    ui_->公司信息框->Move(1, 36);
}

void EditorPanel::HideCompanyPage()
{
    ui_->公司信息框->SetVisible(false);
}

void EditorPanel::ResetPageCaption()
{
    ui_->选项标签->SetCaption(u"公司信息"_s);
}

void EditorPanel::FocusName()
{
    ui_->姓名框->SetFocus();
}

tk::ComboBox& EditorPanel::分组组合框() const
{
    return *ui_->分组组合框;
}

tk::ComboBox& EditorPanel::证件类型组合框() const
{
    return *ui_->证件类型组合框;
}

tk::ComboBox& EditorPanel::公司类型组合框() const
{
    return *ui_->公司类型组合框;
}

namespace {

// A box of the editor, the column it shows and the text a reset puts in (null: kept).
struct EditorField {
    tk::EditBox* box;
    QString ContactRecord::*column; // null for the three birthday boxes
    QString cleared;
};

// The boxes in Enter order: Enter in one puts the focus into the next, whatever page is
// shown; the note box ends the chain.
QList<EditorField> Fields(const Ui::EditorPanel& ui)
{
    const QString kept;
    return {
        {ui.姓名框, &ContactRecord::xm, u""_s},
        {ui.分组框, &ContactRecord::fl, kept},
        {ui.性别框1, &ContactRecord::xb, u"男"_s},
        {ui.年龄框, &ContactRecord::nl, u""_s},
        // No birthday until one is typed: a filled-in day would be saved as a real one.
        {ui.年框, nullptr, u""_s},
        {ui.月框, nullptr, u""_s},
        {ui.日框, nullptr, u""_s},
        {ui.QQ框, &ContactRecord::qq, u""_s},
        {ui.MSN框, &ContactRecord::msn, u""_s},
        {ui.手机框, &ContactRecord::sj, u""_s},
        {ui.电话框, &ContactRecord::dh, u""_s},
        {ui.传真框, &ContactRecord::cz, u""_s},
        {ui.邮编框, &ContactRecord::yb, u""_s},
        {ui.证件类型框, &ContactRecord::zjlx, kept},
        {ui.证件号码框, &ContactRecord::zjhm, u""_s},
        {ui.开户银行框, &ContactRecord::khyh, u""_s},
        {ui.帐号框, &ContactRecord::yhzh, u""_s},
        {ui.开户名框, &ContactRecord::khm, u""_s},
        {ui.电子邮箱框, &ContactRecord::yx, u""_s},
        {ui.地址框, &ContactRecord::zz, u""_s},
        {ui.公司名称框, &ContactRecord::gsmc, u""_s},
        {ui.部门名称框, &ContactRecord::szbm, u""_s},
        {ui.职务名称框, &ContactRecord::xzzw, u""_s},
        {ui.公司电话框, &ContactRecord::gsdh, u""_s},
        {ui.公司传真框, &ContactRecord::gscz, u""_s},
        {ui.公司类型框, &ContactRecord::gslx, kept},
        {ui.公司网址框, &ContactRecord::gswz, u""_s},
        {ui.公司地址框, &ContactRecord::gsdz, u""_s},
        {ui.备注框, &ContactRecord::bz, u""_s},
    };
}

} // namespace

void EditorPanel::ConnectBoxes()
{
    Ui::EditorPanel& ui = *ui_;
    connect(ui.选项标签, &tk::Label::leftButtonPressed, this, [this](QPoint) { SwitchPage(); });

    const QList<EditorField> fields = Fields(ui);
    // Esc anywhere in the editor is 取消. The boxes report it: an Esc that closes one of the
    // drop-down lists belongs to the list and cancels nothing.
    for (const EditorField& f : fields) {
        connect(f.box, &tk::EditBox::keyPressed, this, [this](int code) {
            if (code == tk::key::Escape)
                Q_EMIT cancelRequested();
        });
    }
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        tk::EditBox* next = fields[i + 1].box;
        connect(fields[i].box, &tk::EditBox::keyPressed, this, [next](int code) {
            if (code == tk::key::Enter)
                next->SetFocus();
        });
    }
    connect(ui.备注框, &tk::EditBox::textChanged, this, [this] { FitScrollBar(*ui_->备注框); });

    const std::tuple<tk::PictureButton*, tk::ComboBox*, tk::EditBox*> dropDowns[] = {
        {ui.下拉按钮3, ui.分组组合框, ui.分组框},
        {ui.下拉按钮4, ui.性别框, ui.性别框1},
        {ui.下拉按钮1, ui.证件类型组合框, ui.证件类型框},
        {ui.下拉按钮2, ui.公司类型组合框, ui.公司类型框},
    };
    for (const auto& dropDown : dropDowns) {
        // Plain copies: not every compiler lets a lambda capture a structured binding.
        tk::ComboBox* combo = std::get<1>(dropDown);
        tk::EditBox* box = std::get<2>(dropDown);
        connect(std::get<0>(dropDown), &QAbstractButton::clicked, this,
                [combo, box] { OpenDropDown(*combo, box->Text()); });
        connect(combo, &tk::ComboBox::itemChosen, this, [combo, box](int index) {
            box->SetText(combo->ItemText(index));
            box->SetFocus();
        });
    }
}

void EditorPanel::SwitchPage()
{
    const bool toCompany = ui_->选项标签->Caption() == u"公司信息"_s;
    ui_->公司信息框->SetVisible(toCompany);
    ui_->选项标签->SetCaption(toCompany ? u"个人信息"_s : u"公司信息"_s);
}

void EditorPanel::Clear()
{
    for (const EditorField& f : Fields(*ui_))
        if (!f.cleared.isNull())
            f.box->SetText(f.cleared);
}

void EditorPanel::ShowContact(const ContactRecord& r)
{
    for (const EditorField& f : Fields(*ui_))
        if (f.column != nullptr)
            f.box->SetText(r.*f.column);
    ui_->年龄框->SetText(AgeForDisplay(r.nl));
    SetBirthday(BirthdayForDisplay(r.srdate));
}

ContactRecord EditorPanel::TypedContact() const
{
    ContactRecord r;
    for (const EditorField& f : Fields(*ui_))
        if (f.column != nullptr)
            r.*f.column = f.box->Text();
    return r;
}

QString EditorPanel::Name() const
{
    return ui_->姓名框->Text();
}

BirthdayTexts EditorPanel::Birthday() const
{
    return {ui_->年框->Text(), ui_->月框->Text(), ui_->日框->Text()};
}

void EditorPanel::SetBirthday(const BirthdayTexts& birthday)
{
    ui_->年框->SetText(birthday.year);
    ui_->月框->SetText(birthday.month);
    ui_->日框->SetText(birthday.day);
}

bool EditorPanel::OfferChoiceValues(const ContactRecord& r)
{
    const auto addIfAbsent = [](tk::ComboBox& box, const QString& text) {
        if (box.FindItem(text) >= 0)
            return false;
        box.AddItem(text);
        return true;
    };
    addIfAbsent(*ui_->证件类型组合框, r.zjlx);
    addIfAbsent(*ui_->公司类型组合框, r.gslx);
    return addIfAbsent(*ui_->分组组合框, r.fl);
}
