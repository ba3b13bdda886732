#include "import/tables/CsvImportFile.h"

#include "import/tables/CsvFieldSplitter.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr int blockBytes = 64 * 1024;

// Decodes each sequence to its code point, because the bit patterns alone would let overlong forms
// and surrogates through. E2 82 AC gives 0x2, 0x82, then 0x20AC, which is at least 0x800 and
// passes; C0 80 gives 0, below 0x80, and fails. A NUL byte passes here and is left to
// checkNoNul().
bool isUtf8(const QByteArray& bytes)
{
    // Plain char may be signed, which would spoil the comparisons and shifts below for bytes from
    // 0x80 up.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        uint c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint least = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            least = 0x80;
            c &= 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            least = 0x800;
            c &= 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            least = 0x10000;
            c &= 0x07;
        } else {
            return false;
        }
        // Also keeps p[i + k] inside the line. CR and LF are below 0x80, so cutting the text at
        // them cannot split a valid character.
        if (n - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const uint b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A byte-order mark of UTF-16, or a NUL in the first character's place.
bool looksUtf16(const QByteArray& first)
{
    if (first.startsWith("\xFF\xFE") || first.startsWith("\xFE\xFF"))
        return true;
    // Without a mark, "A" is 41 00 or 00 41 depending on byte order, so either of the first two
    // bytes may be the NUL.
    return first.size() >= 2 && (first.at(0) == '\0' || first.at(1) == '\0');
}

} // namespace

ErrorCodeString CsvImportFile::open(const QString& path, const char* context)
{
    context_ = context;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ErrorCodeString(4, QCoreApplication::translate(context, "File could not be opened or may not exist."));
    if (info.size() > maxFileSize())
        return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file is larger than the limit of 256 MiB."));
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return ErrorCodeString(4, QCoreApplication::translate(context, "File could not be opened."));
    return ErrorCodeString();
}

void CsvImportFile::openText(const QByteArray& text, const char* context)
{
    context_ = context;
    // QBuffer ignores setData() while it is open, so the data goes in first.
    text_.setData(text);
    text_.open(QIODevice::ReadOnly);
    device_ = &text_;
}

// Appends one more block to the buffer. False means either the end of the input or a read error;
// `readError_` tells the two apart.
bool CsvImportFile::fill()
{
    // Dropping the consumed bytes keeps the buffer from growing with the file. Offsets counted
    // from pos_ stay valid across this, but pointers into the buffer do not.
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    char block[blockBytes];
    const qint64 n = device_->read(block, sizeof block);
    if (n < 0)
        readError_ = true;
    if (n <= 0)
        return false;
    buffer_.append(block, int(n));
    return true;
}

// Gives the next line without its line end; LF, CR LF and a lone CR each end a line. The line
// number goes up before reading, so an error names the line that failed.
bool CsvImportFile::readLine(QByteArray& line, ErrorCodeString& error)
{
    line.clear();
    ++lineNumber_;
    const ErrorCodeString tooLong(4, QStringLiteral("CSV line is longer than the limit of 16 MiB."));
    int scanned = 0; // bytes after pos_ that hold no line end
    while (true) {
        // Fetched again on each pass, because fill() may move the buffer's data.
        const char* d = buffer_.constData() + pos_;
        const int n = buffer_.size() - pos_;
        int i = scanned;
        while (i < n && d[i] != '\n' && d[i] != '\r')
            ++i;
        // A CR at the end of the block may be the first half of CR LF.
        if (i < n && !(d[i] == '\r' && i + 1 == n && !device_->atEnd())) {
            // CR LF is consumed as one line end; otherwise its LF would show up as an extra empty
            // line.
            int end = i + 1;
            if (d[i] == '\r' && end < n && d[end] == '\n')
                ++end;
            line = QByteArray(d, i);
            pos_ += end;
            break;
        }
        // Tested before more is read, so input without line ends is given up soon after the limit
        // instead of being buffered whole.
        if (i > maxLineSize()) {
            error = tooLong;
            return false;
        }
        // The next pass resumes here rather than at the line's start. A CR held back at the
        // block's end is looked at again, now with the byte after it.
        scanned = i;
        if (!fill()) {
            if (readError_) {
                error = ErrorCodeString(4, QStringLiteral("File could not be read: ") + device_->errorString());
                return false;
            }
            // The last line may have no line end; what is left in the buffer is that line.
            line = buffer_.mid(pos_);
            pos_ = buffer_.size();
            break;
        }
    }
    // A line whose end was found in the buffer skipped the test inside the loop.
    if (line.size() > maxLineSize()) {
        error = tooLong;
        return false;
    }
    error = checkText(line);
    return error.errorCode == 0;
}

ErrorCodeString CsvImportFile::checkText(const QByteArray& line) const
{
    // Tested before UTF-8, since UTF-16 text without a mark can consist of bytes that are all
    // valid UTF-8, NULs included.
    if (lineNumber_ == 1 && looksUtf16(line))
        return ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file is UTF-16 text (line 1), which is "
                                                                        "not read. Please save it as UTF-8 CSV."));
    if (isUtf8(line))
        return ErrorCodeString();
    return ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file is not UTF-8 text: line %1 holds bytes "
                                                                    "that are not UTF-8. Please save it as UTF-8 CSV.")
                                  .arg(lineNumber_));
}

bool CsvImportFile::readHeader(QStringList& header, ErrorCodeString& error)
{
    QByteArray line;
    if (!readLine(line, error))
        return false;
    error = checkHeaderLine(line, context_);
    if (error.errorCode != 0)
        return false;
    // Left in place, the mark would become part of the first column's name, and a quote after it
    // would no longer open a quoted field.
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3); // the byte-order mark some programs put first
    CsvFieldSplitter::Fault fault = CsvFieldSplitter::Fault::None;
    header = CsvFieldSplitter::split(dataText(line), maxColumns, &fault);
    if (fault != CsvFieldSplitter::Fault::None) {
        error = fieldFault(fault, lineNumber_);
        return false;
    }
    return true;
}

// Reads one line as a row and cuts it to at most the header's width. A row shorter than the header
// is returned as it is; readDataRow() judges it. With `atEveryComma` a quote has no meaning and
// each comma separates.
bool CsvImportFile::readRow(const QStringList& header, QStringList& fields, ErrorCodeString& error, bool atEveryComma)
{
    QByteArray line;
    if (!readLine(line, error))
        return false;
    // Kept because fieldFault() may read further lines and move the line number on.
    const qint64 number = lineNumber_;
    error = checkNoNul(line, number, context_);
    if (error.errorCode != 0)
        return false;
    // Empty lines count as rows too.
    if (++rows_ > maxRows) {
        error = ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file has more than %1 rows (line %2). "
                                                                         "Please split the file.")
                                       .arg(maxRows)
                                       .arg(number));
        return false;
    }
    const int maxFields = maxFieldsUnder(header);
    CsvFieldSplitter::Fault fault = CsvFieldSplitter::Fault::None;
    if (atEveryComma) {
        // Counted before the split.
        if (line.count(',') >= maxFields) {
            error = tooManyFields(number, header, context_);
            return false;
        }
        fields = dataText(line).split(QLatin1Char(','));
    } else {
        fields = CsvFieldSplitter::split(dataText(line), maxFields, &fault);
        // The splitter stops one field past the limit, so a larger size is the sign of too many.
        // This is tested before `fault`, as a line over the limit was not split to its end.
        if (fields.size() > maxFields) {
            error = tooManyFields(number, header, context_);
            return false;
        }
    }
    if (fault != CsvFieldSplitter::Fault::None) {
        error = fieldFault(fault, number);
        return false;
    }
    // Fields past the header's are empty ones that some programs write.
    for (int i = header.size(); i < fields.size(); ++i) {
        // Under a header of three, "1,2,3,," passes and is cut to three fields below, while
        // "1,2,3,,x" is refused for column 5.
        if (!fields.at(i).trimmed().isEmpty()) {
            error = valuePastHeader(number, i + 1, header, context_);
            return false;
        }
    }
    if (fields.size() > header.size())
        fields.erase(fields.begin() + header.size(), fields.end());
    // Taken from the raw line, because an empty line still splits into one empty field and would
    // look like a row of one column.
    lineEmpty_ = line.isEmpty();
    cells_ += fields.size();
    if (cells_ > maxCells) {
        error = ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file has more than %1 cells (line %2). "
                                                                         "Please split the file.")
                                       .arg(maxCells)
                                       .arg(number));
        return false;
    }
    return true;
}

// Builds the message for a quoting fault. For an unclosed quote it reads on to tell a field that
// spans lines from one that never closes, so the reader has moved past the faulty row and reading
// cannot go on from there.
ErrorCodeString CsvImportFile::fieldFault(CsvFieldSplitter::Fault fault, qint64 number)
{
    if (fault == CsvFieldSplitter::Fault::TextAfterQuote)
        return ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file does not match expected format.  "
                                                                        "Line %1 holds text after the closing quote "
                                                                        "of a field. Please check your csv file's "
                                                                        "formatting.")
                                      .arg(number));
    // The quoted field goes on at the next line: look for its closing quote.
    QByteArray line;
    ErrorCodeString error;
    while (!atEnd()) {
        // A line that cannot be read during the search is reported in place of the quote.
        if (!readLine(line, error))
            return error;
        if (CsvFieldSplitter::closingQuote(dataText(line), 0) >= 0)
            return ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file does not match expected "
                                                                            "format.  At line %1 a field runs over "
                                                                            "more than one line (to line %2). Please "
                                                                            "check your csv file's formatting.")
                                          .arg(number)
                                          .arg(lineNumber_));
    }
    return ErrorCodeString(4, QCoreApplication::translate(context_, "CSV file does not match expected format.  Line "
                                                                    "%1 holds a quote that is never closed. Please "
                                                                    "check your csv file's formatting.")
                                  .arg(number));
}

// Turns a raw line into the text that is split. Text after a NUL is cut off, which is why
// readHeader() and readRow() refuse a NUL before they call this.
QString CsvImportFile::dataText(const QByteArray& line)
{
    QByteArray bytes = line;
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    bytes.replace('\r', QByteArray());
    bytes.replace('\n', QByteArray());
    // fromUtf8() would drop a U+FEFF that begins the text: keep each.
    QString text;
    int at = 0;
    while (bytes.mid(at, 3) == "\xEF\xBB\xBF") {
        text += QChar(0xFEFF);
        at += 3;
    }
    return text + QString::fromUtf8(bytes.constData() + at, bytes.size() - at);
}

ErrorCodeString CsvImportFile::checkNoNul(const QByteArray& line, qint64 number, const char* context)
{
    if (!line.contains('\0'))
        return ErrorCodeString();
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  Line %1 "
                                                                   "holds a NUL character. Please check your csv "
                                                                   "file's formatting.")
                                  .arg(number));
}

// The comma count is one less than the column count, so a count below maxColumns means at most
// maxColumns columns. A comma inside quotes counts as well, which makes this stricter than the
// split that follows.
ErrorCodeString CsvImportFile::checkHeaderLine(const QByteArray& line, const char* context)
{
    const ErrorCodeString nul = checkNoNul(line, 1, context);
    if (nul.errorCode != 0)
        return nul;
    // Counted at every comma, quoted or not.
    if (line.count(',') < maxColumns)
        return ErrorCodeString();
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  The "
                                                                   "header (line 1) has more than %1 columns. Please "
                                                                   "check your csv file's formatting.")
                                  .arg(maxColumns));
}

ErrorCodeString CsvImportFile::tooManyFields(qint64 number, const QStringList& header, const char* context)
{
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  Line %1 "
                                                                   "has more than %2 columns; the header has %3. "
                                                                   "Please check your csv file's formatting.")
                                  .arg(number)
                                  .arg(maxFieldsUnder(header))
                                  .arg(header.size()));
}

// `column` counts from 1; readRow() passes its index plus one.
ErrorCodeString CsvImportFile::valuePastHeader(qint64 number, int column, const QStringList& header,
                                               const char* context)
{
    return ErrorCodeString(4, QCoreApplication::translate(context, "CSV file does not match expected format.  Line %1 "
                                                                   "has more columns than the header: column %2 holds "
                                                                   "a value, and the header has %3. Please check your "
                                                                   "csv file's formatting.")
                                  .arg(number)
                                  .arg(column)
                                  .arg(header.size()));
}

// Gives the next row that is not empty. False with error code 0 means the data has ended; false
// with another code is a fault, so callers must look at `error` after the last row.
bool CsvImportFile::readDataRow(const QStringList& header, QStringList& fields, ErrorCodeString& error,
                                const QString& shortRow, bool atEveryComma)
{
    error = ErrorCodeString();
    qint64 emptyLine = 0;
    while (!atEnd()) {
        if (!readRow(header, fields, error, atEveryComma))
            return false;
        if (lineEmpty_) {
            // Held back until a later row proves the line to be a gap; empty lines at the end of
            // the file are thus accepted.
            if (emptyLine == 0)
                emptyLine = lineNumber_;
            continue;
        }
        const qint64 shortAt = emptyLine != 0 ? emptyLine : fields.size() < header.size() ? lineNumber_ : 0;
        if (shortAt != 0) {
            error = ErrorCodeString(4, shortRow + QCoreApplication::translate(context_, " (line %1)").arg(shortAt));
            return false;
        }
        return true;
    }
    return false;
}

// Reads a whole file into `header` and `rows`. A fault in the middle leaves the rows before it in
// `rows`, so they may be used only when the returned code is 0.
ErrorCodeString CsvImportFile::readTable(const QString& path, const char* context, const QStringList& required,
                                         QStringList& header, QVector<QStringList>& rows)
{
    CsvImportFile file;
    const ErrorCodeString opened = file.open(path, context);
    if (opened.errorCode != 0)
        return opened;

    ErrorCodeString error;
    if (!file.readHeader(header, error))
        return error;
    for (const QString& key : required) {
        // Names must match exactly, including case and blanks; column order is free and extra
        // columns are allowed.
        if (!header.contains(key))
            return ErrorCodeString(
                4, QCoreApplication::translate(context, "CSV file does not include required header of : ") + key);
    }

    // Reached once the header is accepted; earlier failures leave the caller's rows untouched.
    rows.clear();
    const QString shortRow = QCoreApplication::translate(context, "CSV file does not match expected format.  A row's "
                                                                  "column size is less than the header column size. "
                                                                  "Please check your csv file's formatting.");
    QStringList fields;
    while (file.readDataRow(header, fields, error, shortRow))
        rows.append(fields);
    file.close();
    // Still code 0 when the loop ended at the end of the file.
    return error;
}
