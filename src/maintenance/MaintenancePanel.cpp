/*
 * Builds the maintenance panel from its generated form, sets up its two file dialogs and passes
 * each button click on as a signal. The work is done by the flows connected to those signals,
 * which borrow the dialogs.
 */
#include "maintenance/MaintenancePanel.h"

#include "ui_MaintenancePanel.h"

using namespace Qt::StringLiterals;

MaintenancePanel::MaintenancePanel(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::MaintenancePanel>())
{
    ui_->setupUi(this);
    backupDialog_.filter = u"备份文件|*.txl"_s;
    backupDialog_.defaultExtension = u"txl"_s;
    // The exchange types, Excel 97-2003 first and the default as it always was.
    excelDialog_.filter = u"Excel文件(*.xls)|*.xls|Excel 2007 工作簿(*.xlsx)|*.xlsx|"
                          u"vCard 名片(*.vcf)|*.vcf|CSV 文件(*.csv)|*.csv"_s;
    // The filter's order must match kFormats in ExcelExchangeFlows.cpp, which is indexed by the
    // type chosen: index 2 is vCard in both.
    excelDialog_.defaultExtension = u"xls"_s;

    connect(ui_->备份按钮, &QAbstractButton::clicked, this, &MaintenancePanel::backupRequested);
    connect(ui_->恢复按钮, &QAbstractButton::clicked, this, &MaintenancePanel::restoreRequested);
    connect(ui_->压缩按钮, &QAbstractButton::clicked, this, &MaintenancePanel::compactRequested);
    connect(ui_->清空按钮, &QAbstractButton::clicked, this, &MaintenancePanel::clearRequested);
    connect(ui_->导出按钮, &QAbstractButton::clicked, this, &MaintenancePanel::exportRequested);
    connect(ui_->导入按钮, &QAbstractButton::clicked, this, &MaintenancePanel::importRequested);
}

// Defined here because unique_ptr needs the complete form class to delete it, and the header only
// declares that class.
MaintenancePanel::~MaintenancePanel() = default;
