// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows
// two windows of the board's and the panel's sizes, and nothing else.
//
// --captions: the same two windows with the captions the board's and the panel's first
// frame show (texts, fonts, places; read off the program with no settings), drawn by Qt's
// own labels and buttons: the cost of the text alone, without the program's own work.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstring>

namespace {

enum class Kind { Label, Button, Group, Check };

struct Caption {
    bool onBoard;
    Kind kind;
    const char* family; // empty: the application's font
    int pixelSize;
    int weight;
    QRect place;
    const char* text;
};

// The fonts are those the board resolves its Windows names to on Debian with the
// packages it depends on.
const Caption kCaptions[] = {
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {71, 116, 52, 16}, "１"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {124, 116, 52, 16}, "２"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {177, 116, 52, 16}, "３"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {230, 116, 52, 16}, "４"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {283, 116, 52, 16}, "５"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {336, 116, 52, 16}, "６"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {389, 116, 52, 16}, "７"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {442, 116, 52, 16}, "８"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {495, 116, 52, 16}, "９"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {548, 116, 52, 16}, "１０"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {71, 160, 52, 16}, "１１"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {124, 160, 52, 16}, "１２"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {177, 160, 52, 16}, "１３"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {230, 160, 52, 16}, "１４"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {283, 160, 52, 16}, "１５"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {336, 160, 52, 16}, "１６"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {389, 160, 52, 16}, "１７"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {442, 160, 52, 16}, "１８"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {495, 160, 52, 16}, "１９"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {548, 160, 52, 16}, "２０"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {71, 205, 52, 16}, "２１"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {124, 205, 52, 16}, "２２"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {177, 205, 52, 16}, "２３"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {230, 205, 52, 16}, "２４"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {283, 205, 52, 16}, "２５"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {336, 205, 52, 16}, "２６"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {389, 205, 52, 16}, "２７"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {442, 205, 52, 16}, "２８"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {495, 205, 52, 16}, "２９"},
    {true, Kind::Label, "BIZ UDGothic", 17, 700, {548, 205, 52, 16}, "３０"},
    {false, Kind::Button, "IPAPGothic", 12, 400, {142, 5, 85, 25}, "表示消去"},
    {false, Kind::Button, "IPAPGothic", 12, 400, {138, 33, 43, 50}, "データ戻し"},
    {false, Kind::Button, "IPAPGothic", 12, 400, {182, 33, 46, 50}, "データ送り"},
    {false, Kind::Group, "IPAPGothic", 12, 400, {139, 84, 86, 85}, "音合使用可"},
    {false, Kind::Button, "", 0, 400, {143, 102, 38, 30}, "戻し"},
    {false, Kind::Button, "", 0, 400, {183, 102, 38, 30}, "送り"},
    {false, Kind::Button, "", 0, 400, {143, 136, 38, 28}, "調整"},
    {false, Kind::Button, "", 0, 400, {183, 136, 38, 28}, "■"},
    {false, Kind::Group, "IPAPGothic", 12, 400, {231, 4, 113, 48}, "バックライト"},
    {false, Kind::Button, "", 0, 400, {236, 22, 34, 24}, "OFF"},
    {false, Kind::Button, "", 0, 400, {271, 22, 34, 24}, "ON1"},
    {false, Kind::Button, "", 0, 400, {306, 22, 34, 24}, "ON2"},
    {false, Kind::Label, "", 0, 400, {234, 62, 64, 14}, "ｽｸﾛｰﾙ速度"},
    {false, Kind::Label, "", 0, 400, {234, 95, 64, 14}, "ｽｸﾛｰﾙ間隔"},
    {false, Kind::Label, "", 0, 400, {300, 61, 38, 16}, "1"},
    {false, Kind::Label, "", 0, 400, {300, 93, 38, 16}, "0"},
    {false, Kind::Check, "", 0, 400, {237, 127, 101, 18}, "深夜料金"},
    {false, Kind::Button, "IPAPGothic", 12, 400, {230, 150, 56, 20}, "設定..."},
    {false, Kind::Button, "IPAPGothic", 12, 400, {286, 150, 58, 20}, "ﾊﾞｰｼﾞｮﾝ"},
    {false, Kind::Button, "IPAPGothic", 12, 400, {329, 3, 22, 20}, ">>"},
    {false, Kind::Label, "IPAPGothic", 12, 400, {358, 9, 200, 14}, "整理券プレビュー"},
    {false, Kind::Label, "IPAPGothic", 19, 400, {17, 13, 102, 25}, "系統設定"},
    {false, Kind::Label, "", 0, 400, {18, 43, 50, 14}, "系　統"},
    {false, Kind::Label, "", 0, 400, {97, 43, 30, 14}, "区間"},
    {false, Kind::Button, "", 0, 400, {9, 93, 123, 21}, "リセット"},
};

void addCaptions(QWidget& board, QWidget& panel) {
    QPalette dark = panel.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    panel.setPalette(dark);
    panel.setAutoFillBackground(true);
    for (const Caption& c : kCaptions) {
        QWidget* parent = c.onBoard ? &board : &panel;
        const QString text = QString::fromUtf8(c.text);
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Label:
            w = new QLabel(text, parent);
            break;
        case Kind::Button:
            w = new QPushButton(text, parent);
            break;
        case Kind::Group: {
            auto* g = new QGroupBox(text, parent);
            w = g;
            break;
        }
        case Kind::Check:
            w = new QCheckBox(text, parent);
            break;
        }
        if (*c.family) {
            QFont font(QString::fromUtf8(c.family));
            font.setPixelSize(c.pixelSize);
            font.setWeight(static_cast<QFont::Weight>(c.weight));
            w->setFont(font);
        }
        w->setGeometry(c.place);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget board;
    board.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    board.setWindowTitle(QStringLiteral("board"));
    board.setFixedSize(622, 269);
    QDialog panel;
    panel.setWindowTitle(QStringLiteral("panel"));
    panel.setFixedSize(353, 173);
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--captions")) addCaptions(board, panel);
    panel.show();
    board.show();
    return QApplication::exec();
}
