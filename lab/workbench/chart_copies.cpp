// SPDX-License-Identifier: GPL-3.0-or-later
// The copies of the chart pages: a chart as a picture, its data as text, all
// four on one picture, and the coefficients for the signal tools.
#include "lab/workbench/chart_pages.h"

#include "platform/palette.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>

namespace lab {

QImage ChartPages::ChartImage(int chart, qreal scale) {
  Shown(chart);
  ChartState& c = charts_[chart];
  // A chart has the size of its view. Every page has the size of the one
  // shown, so a chart whose page never came up is fitted to that size first,
  // as its view will do when it shows.
  for (const ChartState& other : charts_)
    if (other.page->isVisible() && c.chart->size().toSize() != other.view->size()) {
      c.chart->resize(other.view->size());
      c.view->setSceneRect(c.chart->geometry());
    }
  const QSize size = c.chart->size().toSize();
  if (c.chart->layout()) c.chart->layout()->activate();
  QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(platform::palette::kWhite);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    c.view->scene()->render(&painter, QRectF(QPointF(), size), QRectF(c.chart->pos(), size));
  }
  return image;
}

QString ChartPages::DataText(int chart) {
  const std::vector<ChartSample>& samples = Samples(chart);
  return QString::fromStdString(ChartDataText(ChartAt(chart), samples, DecibelsOn(chart),
                                              QLocale().decimalPoint().toStdString(),
                                              charts_[chart].marksText.toStdString()));
}

QImage ChartPages::AllChartsImage(qreal scale) {
  std::array<QImage, kChartCount> images;
  for (int i = 0; i < kChartCount; ++i) images[i] = ChartImage(i, scale);
  const QSize cell = images[0].deviceIndependentSize().toSize();
  const QString caption = coefficientText_ ? coefficientText_() : QString();
  QFont font = charts_[0].chart->titleFont();
  font.setBold(false);
  const int captionHeight = caption.isEmpty() ? 0 : QFontMetrics(font).height() + 12;
  QImage image(QSize(2 * cell.width(), 2 * cell.height() + captionHeight) * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(platform::palette::kWhite);
  QPainter painter(&image);
  for (int i = 0; i < kChartCount; ++i)
    painter.drawImage(QPointF((i % 2) * cell.width(), (i / 2) * cell.height()), images[i]);
  if (!caption.isEmpty()) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(platform::palette::kBlack);
    painter.drawText(QRectF(0, 2 * cell.height(), 2 * cell.width(), captionHeight), Qt::AlignCenter, caption);
  }
  return image;
}

void ChartPages::CopyChart(int chart) { QGuiApplication::clipboard()->setImage(ChartImage(chart)); }

void ChartPages::CopyData(int chart) { QGuiApplication::clipboard()->setText(DataText(chart)); }

void ChartPages::CopyAllCharts() { QGuiApplication::clipboard()->setImage(AllChartsImage()); }

QString ChartPages::CoefficientsText() const {
  return QString::fromStdString(CoefficientsForTools(applied_ ? applied_->Coefficients() : FilterCoefficients{}));
}

void ChartPages::CopyCoefficients() { QGuiApplication::clipboard()->setText(CoefficientsText()); }

}  // namespace lab
