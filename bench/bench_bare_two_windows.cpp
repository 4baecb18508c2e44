// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows
// two windows of the board's and the panel's sizes, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget board;
    board.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    board.setWindowTitle(QStringLiteral("board"));
    board.setFixedSize(622, 269);
    QDialog panel;
    panel.setWindowTitle(QStringLiteral("panel"));
    panel.setFixedSize(353, 173);
    panel.show();
    board.show();
    return QApplication::exec();
}
