/*
 * Turns a URL into a QR picture and shows it in a dialog, with the same address as selectable text
 * below. The encoder's module grid is copied to a small image at one pixel per module, and the
 * dialog enlarges that by a whole factor for its label.
 */
#include "ui/web/WebQrDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <qrencode.h>

namespace mirax {

QImage qrCodeImage(const QByteArray& text) {
    // Version 0 lets libqrencode choose the smallest symbol that holds the text at this correction
    // level.
    QRcode* code = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
    if (!code) return {};
    constexpr int kQuiet = 4;
    const int n = code->width;
    QImage image(n + 2 * kQuiet, n + 2 * kQuiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Bit 0 of a libqrencode module byte is its colour, 1 for black; the higher bits tell the
    // module's role and are masked off.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1) image.setPixel(x + kQuiet, y + kQuiet, qRgb(0, 0, 0));
    QRcode_free(code);
    return image;
}

WebQrDialog::WebQrDialog(const QUrl& url, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WebQrDialog"));
    setWindowTitle(QStringLiteral("Web表示の接続"));
    auto* layout = new QVBoxLayout(this);
    auto* caption =
        new QLabel(QStringLiteral("スマートフォンで読み取ると盤の表示と操作盤が開きます。"), this);
    layout->addWidget(caption);
    auto* code = new QLabel(this);
    code->setObjectName(QStringLiteral("qrCode"));
    const QImage qr = qrCodeImage(url.toString(QUrl::FullyEncoded).toUtf8());
    // Whole pixels per module, so a camera reads sharp edges.
    const int scale = qr.isNull() ? 1 : std::max(2, 240 / qr.width());
    // An image 29 pixels wide is enlarged 240 / 29 = 8 times, to 232; one of 185 would get factor
    // 1 and is raised to 2. FastTransformation repeats pixels without blending them.
    code->setPixmap(
        QPixmap::fromImage(qr.scaled(qr.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    code->setAlignment(Qt::AlignCenter);
    layout->addWidget(code);
    auto* address = new QLabel(url.toString(QUrl::FullyEncoded), this);
    address->setObjectName(QStringLiteral("address"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->setWordWrap(true);
    layout->addWidget(address);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

} // namespace mirax
