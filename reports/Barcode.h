#pragma once
// Code 128 barcodes for goods numbers, encoded by libzint. Labels print the
// number in their own text lines, so the bars come without text.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// The bars of one symbol, in modules (the narrowest bar's width): the whole
// symbol is `modules` wide and each bar starts at `start` for `width`.
struct BarcodePattern {
  struct Bar {
    int start = 0;
    int width = 0;
    bool operator==(const Bar &) const = default;
  };
  int modules = 0;
  QList<Bar> bars;

  bool isEmpty() const { return bars.isEmpty(); }
};

// The pattern of the text, empty for an empty text or one that Code 128
// cannot carry (it takes Latin-1 only, so no Chinese).
BarcodePattern EncodeBarcode(const QString &data);

// Draws the bars of `data` over `rect`, full height, centred across it. Where
// the device allows, every module is a whole number of device pixels wide, so
// the bars keep their width ratios and scan on coarse label printers. Draws
// nothing when the text cannot be encoded.
void DrawBarcode(QPainter &painter, const QRectF &rect, const QString &data);

// The same barcode as an image of the given size in pixels, black bars on
// white; a null image when nothing can be encoded.
QImage RenderBarcode(const QString &data, const QSize &size);
