/*
 * Fills the two colour tables that the skin generator draws from. Each function starts from a
 * default Theme, sets its fields one after another and returns it by value, so the two share no
 * state. A QColor left unassigned stays invalid, so a field added to Theme needs a value in both
 * functions.
 */
#include "Theme.h"

namespace skingen {

// The id also becomes part of the output names: "blue" gives skins/blue.hskn and sheet-blue.png.
Theme BlueTheme()
{
    Theme t;
    t.id = QStringLiteral("blue");
    t.frameBorder = QColor(22, 88, 168);
    t.titleHighlight = QColor(150, 206, 255);
    t.titleUpperTop = QColor(104, 180, 250);
    t.titleUpperBottom = QColor(70, 152, 238);
    t.titleLowerTop = QColor(42, 126, 222);
    t.titleLowerBottom = QColor(36, 112, 206);
    t.titleBaseLine = QColor(28, 98, 186);

    // Copied from the title outline, so frameBorder has to be set first; otherwise the edge would
    // be an invalid colour.
    t.edge = t.frameBorder;
    t.caption = QColor(255, 255, 255);
    t.windowBackground = QColor(234, 244, 253);
    t.componentBorder = QColor(122, 170, 222);
    t.labelText = QColor(22, 48, 86);
    t.gradientBorder1 = QColor(36, 112, 206);
    t.gradientBorder2 = QColor(112, 178, 244);
    t.gradientBorder3 = QColor(214, 236, 255);
    t.menuBackground = QColor(248, 251, 255);
    t.menuHot = QColor(204, 230, 255);
    t.sideBar1 = QColor(48, 130, 222);
    t.sideBar2 = QColor(170, 212, 252);
    t.barHot1 = QColor(226, 242, 255);
    t.barHot2 = QColor(166, 210, 252);
    t.hotBorder = QColor(52, 132, 218);
    t.separator = QColor(188, 210, 232);

    // The braces fill FaceColours by position: border, highlight, top, middle, bottom. All five
    // are QColor, so reordering the struct would still compile and silently swap colours.
    t.normal = {QColor(112, 158, 208), QColor(255, 255, 255), QColor(250, 253, 255),
                QColor(226, 239, 252), QColor(204, 225, 247)};
    t.hot = {QColor(58, 138, 226), QColor(255, 255, 255), QColor(240, 249, 255),
             QColor(205, 232, 255), QColor(170, 214, 254)};
    // The default QColor() is invalid and means no highlight line. The fill also turns round: red
    // climbs from 160 at the top to 210 at the bottom, where the normal face falls from 250 to
    // 204.
    t.pressed = {QColor(36, 104, 184), QColor(), QColor(160, 198, 238), QColor(186, 216, 248),
                 QColor(210, 231, 252)};
    t.disabled = {QColor(184, 188, 194), QColor(250, 250, 250), QColor(246, 246, 246),
                  QColor(238, 238, 238), QColor(230, 230, 230)};

    t.checkMark = QColor(24, 86, 160);
    t.accent = QColor(44, 124, 220);
    t.accentDark = QColor(22, 80, 156);
    return t;
}

// Sets the same fields as the blue table, so the drawing code needs no case of its own for either
// skin.
Theme OrangeTheme()
{
    Theme t;
    t.id = QStringLiteral("orange");
    t.frameBorder = QColor(178, 86, 4);
    t.titleHighlight = QColor(255, 222, 160);
    t.titleUpperTop = QColor(255, 196, 104);
    t.titleUpperBottom = QColor(252, 166, 58);
    t.titleLowerTop = QColor(242, 134, 18);
    t.titleLowerBottom = QColor(230, 118, 8);
    t.titleBaseLine = QColor(204, 102, 6);

    t.edge = t.frameBorder;
    t.caption = QColor(255, 255, 255);
    t.windowBackground = QColor(255, 248, 234);
    t.componentBorder = QColor(232, 170, 96);
    t.labelText = QColor(86, 46, 8);
    t.gradientBorder1 = QColor(230, 118, 8);
    t.gradientBorder2 = QColor(252, 184, 96);
    t.gradientBorder3 = QColor(255, 236, 206);
    t.menuBackground = QColor(255, 252, 246);
    t.menuHot = QColor(255, 226, 178);
    t.sideBar1 = QColor(238, 128, 16);
    t.sideBar2 = QColor(255, 214, 150);
    t.barHot1 = QColor(255, 244, 222);
    t.barHot2 = QColor(255, 206, 132);
    t.hotBorder = QColor(222, 118, 14);
    t.separator = QColor(236, 208, 170);

    t.normal = {QColor(214, 150, 78), QColor(255, 255, 255), QColor(255, 253, 248),
                QColor(255, 238, 212), QColor(252, 220, 176)};
    t.hot = {QColor(238, 128, 24), QColor(255, 255, 255), QColor(255, 250, 238),
             QColor(255, 226, 176), QColor(255, 204, 128)};
    t.pressed = {QColor(196, 96, 8), QColor(), QColor(250, 190, 110), QColor(254, 212, 150),
                 QColor(255, 230, 192)};
    // The highlight and fill greys match the blue skin's disabled face; only the border differs,
    // warmer here at 194, 188, 182.
    t.disabled = {QColor(194, 188, 182), QColor(250, 250, 250), QColor(246, 246, 246),
                  QColor(238, 238, 238), QColor(230, 230, 230)};

    t.checkMark = QColor(176, 84, 0);
    t.accent = QColor(236, 126, 14);
    t.accentDark = QColor(170, 80, 0);
    return t;
}

} // namespace skingen
