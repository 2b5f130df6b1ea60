// Build tool: turns the rendered icon bitmaps into C++ arrays of ready
// pixels, so that the program shows its icon without decoding an image (and
// without Qt loading every image format plugin to find a decoder) at start.
//
//   icon_pixels OUTPUT.cpp SIZE=FILE.png...

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_pixels OUTPUT.cpp SIZE=FILE.png...\n");
        return 2;
    }
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&output);
    out << "// Made by icon_pixels from the rendered icon; do not edit.\n"
           "#include \"WindowIconPixels.h\"\n\n"
           "namespace tervain {\nnamespace {\n\n";
    QStringList entries;
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const int size = argument.section(QLatin1Char('='), 0, 0).toInt();
        const QImage image = QImage(argument.section(QLatin1Char('='), 1))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull() || image.width() != size || image.height() != size) {
            std::fprintf(stderr, "icon_pixels: %s is no %d px image\n", argv[i], size);
            return 1;
        }
        out << "const std::uint32_t Pixels" << size << "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                out << (x % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(line[x], 16) << "u,";
        }
        out << "\n};\n\n";
        entries << QStringLiteral("{%1, Pixels%1}").arg(size);
    }
    out << "} // namespace\n\n"
           "const std::vector<IconPixels>& WindowIconPixels()\n{\n"
           "    static const std::vector<IconPixels> sizes{"
        << entries.join(QStringLiteral(", ")) << "};\n    return sizes;\n}\n\n"
        << "} // namespace tervain\n";
    return out.status() == QTextStream::Ok ? 0 : 1;
}
