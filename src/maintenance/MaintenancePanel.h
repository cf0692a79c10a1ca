#pragma once

// The maintenance panel of the main window (备份外形框): one button each for backup,
// restore, compaction, clearing, Excel export and Excel import, and the two file dialogs
// their flows use.

#include <memory>

#include "toolkit/FileDialog.h"
#include "toolkit/ShapeBox.h"

namespace Ui {
class MaintenancePanel;
}

class MaintenancePanel final : public tk::ShapeBox {
    Q_OBJECT

public:
    explicit MaintenancePanel(QWidget* parent = nullptr);
    ~MaintenancePanel() override;

    // The backup file dialog (*.txl) and the exchange file dialog (*.xls, *.xlsx, *.vcf, *.csv).
    tk::FileDialog& 通用对话框1() { return backupDialog_; }
    tk::FileDialog& 通用对话框2() { return excelDialog_; }

Q_SIGNALS:
    // 备份按钮, 恢复按钮, 压缩按钮, 清空按钮, 导出按钮, 导入按钮.
    void backupRequested();
    void restoreRequested();
    void compactRequested();
    void clearRequested();
    void exportRequested();
    void importRequested();

private:
    std::unique_ptr<Ui::MaintenancePanel> ui_;
    tk::FileDialog backupDialog_;
    tk::FileDialog excelDialog_;
};
