// The anchor of the start-up benchmark: the least Qt 6 program with a window like
// Tavelorin's main window. The same client size and title, one label, the same
// build flags; no style, font or icon set up.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Tavelorin"));
  window.setFixedSize(445, 284);
  QLabel label(QStringLiteral("6桁の数字を入力"), &window);
  label.move(224, 48);
  window.show();
  return app.exec();
}
