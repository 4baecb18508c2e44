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

// A caption of the panel.
struct Caption {
    Kind kind;
    const char* family; // empty: the application's font
    int pixelSize;
    QRect place;
    const char* text;
};

// The fonts are those the board resolves its Windows names to on Debian with the
// packages it depends on. The board's ticket numbers 1-30 are made in addCaptions.
const Caption kCaptions[] = {
    {Kind::Button, "IPAPGothic", 12, {142, 5, 85, 25}, "表示消去"},
    {Kind::Button, "IPAPGothic", 12, {138, 33, 43, 50}, "データ戻し"},
    {Kind::Button, "IPAPGothic", 12, {182, 33, 46, 50}, "データ送り"},
    {Kind::Group, "IPAPGothic", 12, {139, 84, 86, 85}, "音合使用可"},
    {Kind::Button, "", 0, {143, 102, 38, 30}, "戻し"},
    {Kind::Button, "", 0, {183, 102, 38, 30}, "送り"},
    {Kind::Button, "", 0, {143, 136, 38, 28}, "調整"},
    {Kind::Button, "", 0, {183, 136, 38, 28}, "■"},
    {Kind::Group, "IPAPGothic", 12, {231, 4, 113, 48}, "バックライト"},
    {Kind::Button, "", 0, {236, 22, 34, 24}, "OFF"},
    {Kind::Button, "", 0, {271, 22, 34, 24}, "ON1"},
    {Kind::Button, "", 0, {306, 22, 34, 24}, "ON2"},
    {Kind::Label, "", 0, {234, 62, 64, 14}, "ｽｸﾛｰﾙ速度"},
    {Kind::Label, "", 0, {234, 95, 64, 14}, "ｽｸﾛｰﾙ間隔"},
    {Kind::Label, "", 0, {300, 61, 38, 16}, "1"},
    {Kind::Label, "", 0, {300, 93, 38, 16}, "0"},
    {Kind::Check, "", 0, {237, 127, 101, 18}, "深夜料金"},
    {Kind::Button, "IPAPGothic", 12, {230, 150, 56, 20}, "設定..."},
    {Kind::Button, "IPAPGothic", 12, {286, 150, 58, 20}, "ﾊﾞｰｼﾞｮﾝ"},
    {Kind::Button, "IPAPGothic", 12, {329, 3, 22, 20}, ">>"},
    {Kind::Label, "IPAPGothic", 12, {358, 9, 200, 14}, "整理券プレビュー"},
    {Kind::Label, "IPAPGothic", 19, {17, 13, 102, 25}, "系統設定"},
    {Kind::Label, "", 0, {18, 43, 50, 14}, "系　統"},
    {Kind::Label, "", 0, {97, 43, 30, 14}, "区間"},
    {Kind::Button, "", 0, {9, 93, 123, 21}, "リセット"},
};

void addCaptions(QWidget& board, QWidget& panel) {
    QPalette dark = panel.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    panel.setPalette(dark);
    panel.setAutoFillBackground(true);
    // The ticket numbers above the fares: ten a row, in full-width digits.
    QFont numbers(QStringLiteral("BIZ UDGothic"));
    numbers.setPixelSize(17);
    numbers.setWeight(QFont::Bold);
    const int rowY[] = {116, 160, 205};
    for (int n = 1; n <= 30; ++n) {
        QString text;
        for (const QChar digit : QString::number(n))
            text += QChar(0xFF10 + digit.digitValue());
        auto* label = new QLabel(text, &board);
        label->setFont(numbers);
        label->setGeometry(71 + 53 * ((n - 1) % 10), rowY[(n - 1) / 10], 52, 16);
    }
    for (const Caption& c : kCaptions) {
        const QString text = QString::fromUtf8(c.text);
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Label:
            w = new QLabel(text, &panel);
            break;
        case Kind::Button:
            w = new QPushButton(text, &panel);
            break;
        case Kind::Group:
            w = new QGroupBox(text, &panel);
            break;
        case Kind::Check:
            w = new QCheckBox(text, &panel);
            break;
        }
        if (*c.family) {
            QFont font(QString::fromUtf8(c.family));
            font.setPixelSize(c.pixelSize);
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
