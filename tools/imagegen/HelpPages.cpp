/*
 * Draws the four pages of the program's Chinese user guide, each as an 800 by 600 image, and hands
 * them out by page number through HelpPage. Each page function makes its own image and painter,
 * lets PageFrame lay down the background, title and footer, then fills two columns. A Flow per
 * column keeps the next free y, and text drawn through it moves that position down. Mock-ups,
 * tables and strips are painted straight through the painter at Top(), so the caller must follow
 * them with a Gap that covers their height, or the next text lands on top of them.
 */
#include "Mockups.h"
#include "Pictures.h"

#include <QFontMetrics>
#include <QLinearGradient>

namespace imagegen {

namespace {

// The columns mirror each other: the left one spans x 28 to 386, the right one 414 to 772, which
// leaves a 28 pixel margin on both sides of the 800 pixel page. Changing one of these three values
// means changing the others and the literal 400 and 772 in PageFrame.
constexpr int kLeftX = 28;
constexpr int kRightX = 414;
constexpr int kColumnW = 358;
// First y below the title rule, which ends at 50. The footer text starts at 574, so a column has
// about 508 pixels; no page here compares Top() with that limit, so look at the picture after
// lengthening a text.
constexpr int kContentTop = 66;

// White page, title at the top left, a rule under it, a footer line. The top right corner
// stays empty: the help window lays its page numbers over it.
void PageFrame(QPainter& p, int page, const QString& subtitle)
{
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(247, 250, 254));
    p.fillRect(QRect(0, 0, 800, 600), g);
    Text(p, QRect(kLeftX, 10, 260, 32), QStringLiteral("岚舟通讯录 使用说明"),
         Font(22, QFont::Bold), ink::kTitle);
    // Starts at x 260 and ends at 560, which keeps the last 240 pixels of the title row free for
    // the page numbers. The page number is filled in before the subtitle, so a percent sign in a
    // subtitle is not taken for a placeholder.
    Text(p, QRect(kLeftX + 232, 14, 300, 28),
         QStringLiteral("第 %1 页　%2").arg(page).arg(subtitle), Font(15), ink::kMuted);
    // The gradient runs in page coordinates over the same span as the filled bar, so the line has
    // faded to white just where the right column ends.
    QLinearGradient rule(kLeftX, 0, 772, 0);
    rule.setColorAt(0, ink::kTitle);
    rule.setColorAt(0.7, QColor(120, 170, 230));
    rule.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(QRect(kLeftX, 48, 772 - kLeftX, 2), rule);
    // Column divider, halfway between the left column's end at 386 and the right column's start at
    // 414.
    p.fillRect(QRect(400, 64, 1, 504), ink::kPanelLine);
    Text(p, QRect(kLeftX, 574, 744, 18),
         QStringLiteral("提示：点击右上角的页号切换说明页。主窗口左侧的“帮助”按钮、"
                        "标题栏的帮助按钮和托盘菜单“帮助”都能打开本说明。"),
         Font(12), ink::kMuted);
}

// A highlighted box as high as its wrapped text, placed at the flow's current position; the flow
// is then moved past it. Left edge and width are passed in because Flow gives out only its top,
// and they should match the column the flow was made for.
void Note(QPainter& p, Flow& f, int left, int width, const QString& text)
{
    // Must come before boundingRect, which measures with the painter's current font.
    p.setFont(Font(13));
    // Measured with the same rectangle and flags as the drawText below, so both wrap at the same
    // places. The 2000 is only a height no note reaches; the width, less 10 pixels of padding on
    // each side, decides the wrapping.
    const QRect inner = p.boundingRect(QRect(left + 10, f.Top() + 7, width - 20, 2000),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // Adds 7 pixels above and 7 below the text: three lines measuring 54 pixels would give a box
    // 68 high and move the flow on by 78.
    const QRect box(left, f.Top(), width, inner.height() + 14);
    Panel(p, box, ink::kNote, ink::kNoteLine, 5);
    p.setPen(QColor(96, 66, 16));
    p.drawText(QRect(left + 10, f.Top() + 7, width - 20, 2000),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    f.Gap(box.height() + 10);
}

// A strip of the main window (login or search) at its real size.
void MainStrip(QPainter& p, QPoint at, const QString& caption, const QString& boxText,
               const QColor& boxColour, const QString& button)
{
    // Only paints at the given point and knows nothing of a Flow. Callers follow it with Gap(40),
    // the strip's 30 pixels and 10 of space.
    const Palette pal = BluePalette();
    const QRect r(at, QSize(359, 30));
    p.setPen(pal.stripLine);
    p.setBrush(pal.stripFill);
    // With a one pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so the rectangle is shrunk by one to keep the outline inside r. The edit box below does the
    // same.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    Text(p, QRect(r.left() + 6, r.top(), 74, 30), caption, Font(12), Qt::black);
    const QRect box(r.left() + 80, r.top() + 4, 200, 22);
    p.setPen(QColor(164, 162, 158));
    p.setBrush(pal.boxFill);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    Text(p, box.adjusted(6, 0, 0, 0), boxText, Font(12), boxColour);
    // QRect::right() is left + width - 1, here left + 358, so the button covers offsets 290 to
    // 353: 10 pixels after the edit box, which ends at 280, and 6 before the strip's end.
    ButtonFace(p, QRect(r.right() - 68, r.top() + 4, 63, 22), pal, button, 12);
}

QImage Page1()
{
    QImage img = NewImage(800, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Has to be the first drawing on every page, since it fills the whole image and would cover
    // anything painted earlier.
    PageFrame(p, 1, QStringLiteral("入门与联系人管理"));

    Flow left(p, kLeftX, kContentTop, kColumnW);
    left.Heading(QStringLiteral("一、登录"));
    left.Step(1, QStringLiteral("启动程序后先显示启动画面，随后打开主窗口。"));
    left.Step(2, QStringLiteral("在联系人列表下方的登录框中输入密码，按回车键或点击“登录”。"));
    MainStrip(p, QPoint(kLeftX, left.Top()), QStringLiteral("登录密码："),
              QStringLiteral("初始密码：907918"), QColor(150, 150, 150), QStringLiteral("登录"));
    left.Gap(40);
    left.Step(3, QStringLiteral("初始密码为 907918。登录后请尽快在左侧“密码”中改成自己的密码。"));
    left.Step(4, QStringLiteral("未登录时列表为空，只能更换皮肤；托盘菜单中的“退出登录”"
                                "可随时锁定通讯录。"));
    left.Gap(6);
    left.Heading(QStringLiteral("二、添加联系人"));
    left.Step(1, QStringLiteral("点击左侧“添加”，打开联系人编辑页。"));
    left.Step(2, QStringLiteral("填写姓名、分组、性别、生日、电话、手机、QQ、电子邮箱、地址等，"
                                "姓名不能为空。按回车键跳到下一项。"));
    left.Step(3, QStringLiteral("点击“公司信息”切换到公司资料页，填写公司名称、部门、职务、"
                                "公司电话和备注；再点一次回到个人资料。"));
    left.Step(4, QStringLiteral("点击“确定”保存，点击“取消”返回列表。已有同名联系人时，"
                                "会先询问是否继续保存。"));
    left.Gap(4);
    // Where the data lives, as the program chooses its run folder.
    Note(p, left, kLeftX, kColumnW,
         QStringLiteral("数据保存位置：程序文件夹中已有数据，或可写且带 Skin 文件夹（便携版）时，"
                        "保存在程序文件夹中；否则（如安装版）保存在 ~/.local/share/hzvtxl。"
                        "卸载不会删除数据。"));

    // The main window in small, with numbered callouts.
    const double scale = 358.0 / 760.0;
    // The scale maps a 760 unit wide mock-up onto the 358 pixel column, a factor of about 0.47.
    const QPoint origin(kRightX, kContentTop + 2);
    // Keeps the translation, the scale and the antialiasing hint to the mock-up alone; the
    // callouts and text after restore() are in page pixels again.
    p.save();
    p.translate(origin);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    MainMockOptions o;
    // Sizes are given before scaling and so look large: a 24 pixel caption comes out at about 11
    // pixels, a 40 pixel row at about 19 and 17 pixel cell text at about 8.
    o.captionPx = 24;
    o.rowHeight = 40;
    o.cellPx = 17;
    o.rows = 8;
    DrawMainWindow(p, BluePalette(), o);
    p.restore();
    auto at = [&](double x, double y) {
        return QPointF(origin.x() + x * scale, origin.y() + y * scale);
    };
    // Positions are in mock-up units and turned into page pixels by at(), while the circles keep
    // their full size because the scale is no longer active. For example (92, 440) lands near
    // (457, 275). If the mock-up's layout moves, these points must move with it.
    Callout(p, at(92, 440), 1);
    Callout(p, at(106, 30), 2);
    Callout(p, at(516, 30), 3);
    Callout(p, at(742, 250), 4);
    // The mock-up is taken as 462 units high, about 218 pixels after scaling, so the diagram ends
    // at y 286 and the right column's text starts at 294.
    const int diagramBottom = origin.y() + qRound(462 * scale);
    Flow right(p, kRightX, diagramBottom + 8, kColumnW);
    p.setFont(Font(12));
    const QStringList legend = {QStringLiteral("① 功能按钮：添加、修改、删除、查询、备份、设置等"),
                                QStringLiteral("② 点击“★”刷新列表　③ 点击“分组”按分组筛选"),
                                QStringLiteral("④ 联系人列表：双击一行打开名片")};
    // Text leaves the flow where it is, so each legend line moves it on by hand. The circled
    // digits in the legend must agree with the callout numbers above.
    for (const QString& line : legend) {
        Text(p, QRect(kRightX, right.Top(), kColumnW, 18), line, Font(12), ink::kText);
        right.Gap(19);
    }
    right.Gap(8);
    right.Heading(QStringLiteral("三、修改、删除与名片"));
    right.Step(1, QStringLiteral("修改：在列表中选中联系人，点击“修改”，改好后点击“确定”。"));
    right.Step(2, QStringLiteral("删除：选中一个或多个联系人（按住 Ctrl 或 Shift 可多选），"
                                 "点击“删除”并确认。删除后无法找回。"));
    right.Step(3, QStringLiteral("名片：双击联系人，或选中后按回车键，打开名片查看全部资料。"));
    right.Step(4, QStringLiteral("点击表头“电话”“手机”可改为显示公司电话、传真或公司传真。"));
    return img;
}

QImage Page2()
{
    QImage img = NewImage(800, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    PageFrame(p, 2, QStringLiteral("查询联系人"));

    Flow left(p, kLeftX, kContentTop, kColumnW);
    left.Heading(QStringLiteral("一、在主窗口中查询"));
    left.Step(1, QStringLiteral("点击左侧“查询”，列表右下方出现查询栏。"));
    MainStrip(p, QPoint(kLeftX, left.Top()), QStringLiteral("快速查询："), QStringLiteral("zs"),
              Qt::black, QStringLiteral("查询"));
    left.Gap(40);
    left.Step(2, QStringLiteral("点击查询栏左端的文字，选择“快速查询”或按“姓名”“电话”"
                                "“传真”查询。"));
    left.Step(3, QStringLiteral("输入内容后按回车键或点击“查询”，结果显示在列表中；"
                                "点击“查看”恢复显示全部联系人。"));
    Note(p, left, kLeftX, kColumnW,
         QStringLiteral("快速查询同时查找：姓名、姓名首拼、分组、电话、传真、公司电话、"
                        "公司传真、手机、证件号码、银行账号、公司名称。"));
    left.Heading(QStringLiteral("二、拼音首字母（首拼）"));
    left.Paragraph(QStringLiteral("按姓名或快速查询时，输入姓名的拼音首字母也能找到："));
    struct Example {
        QString name, initials;
    };
    const Example examples[] = {{QStringLiteral("张三"), QStringLiteral("zs")},
                                {QStringLiteral("李小明"), QStringLiteral("lxm")},
                                {QStringLiteral("欧阳娜娜"), QStringLiteral("oynn")}};
    // Flow only tracks the vertical position, so the boxes' x is kept here. Three boxes of 114
    // pixels with 8 between them fill the 358 pixel column exactly; a fourth would run into the
    // right column.
    int x = kLeftX;
    for (const Example& e : examples) {
        const QRect box(x, left.Top(), 114, 28);
        Panel(p, box, ink::kPanel, ink::kPanelLine, 14);
        const QFont bold = Font(13, QFont::Bold);
        // Name and initials differ in colour and need two draw calls. Both widths are measured
        // first, in the same bold font that draws them, so that the pair can be centred as one
        // piece.
        const int nameW = QFontMetrics(bold).horizontalAdvance(e.name);
        const QString tail = QStringLiteral(" → ") + e.initials;
        const int tailW = QFontMetrics(bold).horizontalAdvance(tail);
        const int start = box.left() + (box.width() - nameW - tailW) / 2;
        Text(p, QRect(start, box.top(), nameW, 28), e.name, bold, ink::kText);
        // Begins where the measured name ends; the 2 extra pixels are slack for the last glyph.
        Text(p, QRect(start + nameW, box.top(), tailW + 2, 28), tail, bold, ink::kAccent);
        x += 122;
    }
    left.Gap(40);
    left.Heading(QStringLiteral("三、模糊查询与精确查询"));
    left.Bullet(QStringLiteral("在查询栏左端的文字上单击右键，选择“模糊查询”或“精确查询”。"));
    left.Bullet(QStringLiteral("模糊查询（默认）：包含所输内容即可，输入“张”能找到“张三”"
                               "“小张”。"));
    left.Bullet(QStringLiteral("精确查询：内容必须完全相同，此时类型文字显示为红色。"));

    Flow right(p, kRightX, kContentTop, kColumnW);
    right.Heading(QStringLiteral("四、快速查询窗口"));
    p.save();
    p.translate(kRightX + 16, right.Top() + 14);
    DrawQueryStrip(p, BluePalette(), true, QStringLiteral("快速查询："), QStringLiteral("查询"));
    p.restore();
    // The strip is drawn unscaled, so these offsets are plain pixels from its left edge at kRightX
    // + 16. With a diameter of 16 and a centre 8 pixels above the strip's top, each circle just
    // touches it.
    Callout(p, QPointF(kRightX + 16 + 17, right.Top() + 6), 1, 16);
    Callout(p, QPointF(kRightX + 16 + 66, right.Top() + 6), 2, 16);
    Callout(p, QPointF(kRightX + 16 + 180, right.Top() + 6), 3, 16);
    Callout(p, QPointF(kRightX + 16 + 290, right.Top() + 6), 4, 16);
    right.Gap(54);
    right.Paragraph(QStringLiteral("① 菜单　② 查询类型　③ 查询框与数字时钟　④ 查询"), ink::kMuted);
    right.Step(1, QStringLiteral("打开：托盘菜单“查询窗口”或主窗口标题栏的查询按钮，"
                                 "也可设为开机显示。"));
    right.Step(2, QStringLiteral("未登录时，查询框即密码框：输入密码按回车键登录。"));
    right.Step(3, QStringLiteral("输入姓名、首拼或号码按回车键：找到一人时直接显示资料，"
                                 "找到多人时显示列表，双击一行查看。“公司”切换公司资料，"
                                 "“列表”返回列表，“--”收起窗口。"));
    right.Step(4, QStringLiteral("单击数字时钟即可输入；菜单“显示数字时钟”让它重新出现。"));
    right.Step(5, QStringLiteral("菜单还有“透明度”10～100、“总在最前”、“退出登录”和"
                                 "“关闭”。拖动空白处可移动窗口，位置自动记住。"));
    right.Heading(QStringLiteral("五、托盘图标"));
    // A small picture of the tray menu.
    const QRect menu(kRightX + 4, right.Top(), 104, 98);
    // The height of 98 is worked out from the items below: 5 pixels on top, four captions of 18,
    // three separators of 5 and 6 left at the bottom. Adding an item means raising it.
    Panel(p, menu, QColor(250, 252, 255), QColor(150, 170, 196), 3);
    const QStringList items = {
        QStringLiteral("查询窗口"),    QString(), QStringLiteral("退出登录"), QString(),
        QStringLiteral("帮助说明  ▸"), QString(), QStringLiteral("退出")};
    int y = menu.top() + 5;
    for (const QString& item : items) {
        // An empty entry stands for a separator line and takes 5 pixels instead of 18.
        if (item.isEmpty()) {
            p.fillRect(QRect(menu.left() + 6, y + 2, menu.width() - 12, 1), ink::kPanelLine);
            y += 5;
        } else {
            Text(p, QRect(menu.left() + 12, y, menu.width() - 14, 18), item, Font(12), ink::kText);
            y += 18;
        }
    }
    // A second, narrower flow beside the menu, 237 pixels wide, ending at the column's right edge
    // of 772. The outer flow is not advanced past the menu, so anything added to it later would
    // need a Gap first.
    Flow side(p, menu.right() + 14, right.Top(), kRightX + kColumnW - menu.right() - 14);
    side.Bullet(QStringLiteral("左键单击托盘图标：显示主窗口。"));
    side.Bullet(QStringLiteral("右键单击：弹出左边的菜单；“帮助说明”下有“帮助”和“关于”。"));
    side.Bullet(QStringLiteral("主窗口最小化后隐藏到托盘，程序继续运行。"));
    return img;
}

QImage Page3()
{
    QImage img = NewImage(800, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    PageFrame(p, 3, QStringLiteral("数据维护与设置"));
    const Palette pal = BluePalette();

    Flow left(p, kLeftX, kContentTop, kColumnW);
    left.Heading(QStringLiteral("一、数据库维护（左侧“备份”）"));
    const QRect panel(kLeftX, left.Top(), kColumnW, 98);
    Panel(p, panel, pal.background, pal.buttonBorder, 4);
    const QStringList names = {QStringLiteral("备份"), QStringLiteral("恢复"),
                               QStringLiteral("压缩"), QStringLiteral("清空"),
                               QStringLiteral("导出"), QStringLiteral("导入")};
    // Fills downwards first, three to a column: index 4 gives column 1, row 1, so its label starts
    // at x 218 and 38 pixels below the panel's top. Three rows of 30 and the 8 pixel offset make
    // up the panel's 98 pixels.
    for (int i = 0; i < names.size(); ++i) {
        const int col = i / 3;
        const int row = i % 3;
        const int cx = panel.left() + 14 + col * 176;
        const int cy = panel.top() + 8 + row * 30;
        Text(p, QRect(cx, cy, 90, 24), names[i] + QStringLiteral("数据库："), Font(12), pal.text);
        ButtonFace(p, QRect(cx + 88, cy + 1, 60, 22), pal, names[i], 12);
    }
    left.Gap(panel.height() + 12);
    left.Bullet(QStringLiteral("备份：把通讯录保存为备份文件（.txl），建议定期备份并另存一份。"));
    left.Bullet(QStringLiteral("恢复：从 .txl 备份文件恢复。当前数据将被替换，请先备份。"));
    left.Bullet(QStringLiteral("压缩：整理数据库文件、减小体积，删除大量联系人后效果最好。"));
    left.Bullet(QStringLiteral("清空：删除全部联系人，登录密码保留。"));
    left.Gap(8);
    left.Heading(QStringLiteral("二、导出与导入"));
    left.Bullet(QStringLiteral("导出、导入 Excel（.xls、.xlsx）、vCard 名片（.vcf）和 CSV"
                               "（.csv）文件，见第 4 页。"));
    left.Bullet(QStringLiteral("通讯录与同步服务器相连时，清空可选“仅清空本机”；恢复备份后，"
                               "下次同步会重新核对两边，见第 4 页。"));
    Note(p, left, kLeftX, kColumnW,
         QStringLiteral("恢复、清空和导入之前，请先做一次备份。每一步都会先请您确认。"));

    Flow right(p, kRightX, kContentTop, kColumnW);
    right.Heading(QStringLiteral("三、修改密码（左侧“密码”）"));
    right.Step(1, QStringLiteral("依次输入原密码、新密码和确认密码，点击“确定”。"));
    right.Step(2, QStringLiteral("新密码与确认密码必须相同；原密码错误时不会修改。"));
    right.Step(3, QStringLiteral("新密码可用汉字、字母、数字和常用符号；表情符号和部分外文字母"
                                 "（如 ä ö ñ ß）不能使用。"));
    right.Step(4, QStringLiteral("请牢记新密码：忘记密码就无法打开通讯录。"));
    right.Heading(QStringLiteral("四、更换皮肤"));
    // Both previews are forced to 120 by 73 whatever their own proportions, so they match side by
    // side with 12 pixels between them. The Gap(80) further down covers that height and 7 pixels
    // of space.
    const QImage blue =
        SkinPreview(true).scaled(120, 73, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage orange =
        SkinPreview(false).scaled(120, 73, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(kRightX + 8, right.Top(), blue);
    p.drawImage(kRightX + 140, right.Top(), orange);
    right.Gap(80);
    right.Paragraph(QStringLiteral("点击标题栏的皮肤按钮选择蓝色或橙色，下次启动时保持。"));
    right.Heading(QStringLiteral("五、设置（左侧“设置”）"));
    right.Bullet(QStringLiteral("开机显示查询窗口：启动时自动打开快速查询窗口；勾选它会同时"
                                "打开开机自动运行。"));
    right.Bullet(QStringLiteral("开机自动运行：登录系统时自动启动，不显示启动画面和主窗口，"
                                "只在托盘中运行。"));
    right.Bullet(QStringLiteral("同步：与 CardDAV 服务器同步通讯录，见第 4 页。"));
    right.Gap(4);
    right.Heading(QStringLiteral("六、退出程序"));
    right.Paragraph(QStringLiteral("点击主窗口的关闭按钮或托盘菜单“退出”，确认后退出。"
                                   "最小化按钮只把主窗口隐藏到托盘。"));
    return img;
}

QImage Page4()
{
    QImage img = NewImage(800, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    PageFrame(p, 4, QStringLiteral("交换文件与同步"));

    Flow left(p, kLeftX, kContentTop, kColumnW);
    left.Heading(QStringLiteral("一、四种文件（左侧“备份”）"));
    struct Kind {
        QString extension, what;
    };
    const Kind kinds[] = {
        {QStringLiteral(".xls"), QStringLiteral("Excel 97-2003 工作簿，最多 65535 个联系人")},
        {QStringLiteral(".xlsx"), QStringLiteral("Excel 2007 及以后的工作簿")},
        {QStringLiteral(".vcf"), QStringLiteral("vCard 名片，手机和邮件程序通用")},
        {QStringLiteral(".csv"), QStringLiteral("CSV 文本，表格和邮件程序通用")},
    };
    // Four rows of 22 pixels with 4 above and 4 below. The 4 is the number of entries in kinds and
    // must change with it, or the rows no longer fit the panel.
    const QRect table(kLeftX, left.Top(), kColumnW, 4 * 22 + 8);
    Panel(p, table, ink::kPanel, ink::kPanelLine, 4);
    int y = table.top() + 4;
    for (const Kind& k : kinds) {
        Text(p, QRect(table.left() + 12, y, 52, 22), k.extension, Font(13, QFont::Bold),
             ink::kTitle);
        // The extension's cell ends at offset 64 and this one runs from 66 to 348, leaving 10
        // pixels before the panel's right edge.
        Text(p, QRect(table.left() + 66, y, kColumnW - 76, 22), k.what, Font(13), ink::kText);
        y += 22;
    }
    left.Gap(table.height() + 10);
    left.Bullet(QStringLiteral("导出：点击“导出”，在“文件类型”中选一种，输入文件名后保存全部"
                               "联系人；已有的文件不会被覆盖。"));
    left.Bullet(QStringLiteral("在列表中右击“导出为名片…”只导出选中的联系人。"));
    left.Bullet(QStringLiteral("导入：点击“导入”选择文件。手机导出的名片、邮件程序的 CSV"
                               "（中文或英文标题）和别的 Excel 表格都按第一行的标题对上栏目。"));
    left.Bullet(QStringLiteral("也可以把文件拖到联系人列表上，或在文件管理器中用本程序打开，"
                               "登录后询问是否导入。"));
    left.Bullet(QStringLiteral("同名、没有姓名和无法读取的记录会跳过，导入后说明各跳过多少。"));
    Note(p, left, kLeftX, kColumnW,
         QStringLiteral("名片里本程序没有对应栏目的内容（如第二个手机号码）写入备注，"
                        "不会丢失。"));

    Flow right(p, kRightX, kContentTop, kColumnW);
    right.Heading(QStringLiteral("二、同步（左侧“设置”中的“同步”）"));
    right.Step(1, QStringLiteral("填写服务器地址、用户名和密码，点击“查找”，在“通讯录”中"
                                 "选择要同步的通讯录。"));
    right.Step(2, QStringLiteral("点击“立即同步”；勾选“启动时同步”或“每 N 分钟同步”可自动"
                                 "同步。同步时可点“停止同步”，已完成的部分保留。"));
    right.Step(3, QStringLiteral("密码保存在系统的密钥环中，不写入设置文件。服务器证书不受信任时，"
                                 "先显示证书的指纹，询问是否信任。"));
    right.Step(4, QStringLiteral("同步结果显示在“同步”组下方和托盘图标的提示中。"));
    right.Gap(4);
    right.Heading(QStringLiteral("三、不丢数据的规则"));
    right.Bullet(QStringLiteral("两边都改过的联系人保留较晚的修改，另一份另存为冲突副本。"));
    right.Bullet(QStringLiteral("一次要删除很多联系人（超过 10 个，且超过四分之一）时先询问，"
                                "可以选择保留。"));
    right.Bullet(QStringLiteral("清空：与服务器相连时可选“仅清空本机”，服务器上的联系人保留，"
                                "下次同步时回到本机。"));
    right.Bullet(QStringLiteral("恢复备份后，下次同步重新核对两边：缺少的联系人不当作删除，"
                                "相同的联系人自动对上。"));
    return img;
}

} // namespace

// Pages count from 1, and each call draws its page afresh. Any other number gives a null QImage,
// which a caller can tell by isNull(). A new page needs a case here as well as its own number in
// its PageFrame call.
QImage HelpPage(int page)
{
    switch (page) {
    case 1:
        return Page1();
    case 2:
        return Page2();
    case 3:
        return Page3();
    case 4:
        return Page4();
    default:
        return {};
    }
}

} // namespace imagegen
