#!/usr/bin/python3
"""An .xlsx workbook written part by part, with what the common writers each use only some
of, so one small file shows every kind of cell the reader must know:

handmade-parts.xlsx  the 1904 date system; a sheet "说明" first, then "通讯录" with shared
                     strings (one with a phonetic run and one with _x000D_), inline strings,
                     a formula's cached text and number, a boolean, an error, a t="d" date,
                     numbers under a built-in and a custom date format, cells without an r
                     attribute, a row without one; a chart sheet, which is no worksheet.
handmade-parts.xml-seed  its contacts sheet, a form feed and its shared strings: a seed of
                     tools/fuzz/xlsx_fuzz.cpp, which zips such parts itself.
"""
import os
import sys
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '../../tests/xls/fixtures')

NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'

parts = {
    '[Content_Types].xml': '''<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
</Types>''',
    '_rels/.rels': '''<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>
</Relationships>''' % REL,
    'xl/workbook.xml': '''<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="%s" xmlns:r="%s">
<workbookPr date1904="1"/>
<sheets>
<sheet name="说明" sheetId="1" r:id="rId1"/>
<sheet name="图表" sheetId="3" r:id="rId3"/>
<sheet name="通讯录" sheetId="2" r:id="rId2"/>
</sheets>
</workbook>''' % (NS, REL),
    'xl/_rels/workbook.xml.rels': '''<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="%s/worksheet" Target="/xl/worksheets/contacts.xml"/>
<Relationship Id="rId3" Type="%s/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rId4" Type="%s/sharedStrings" Target="strings.xml"/>
<Relationship Id="rId5" Type="%s/styles" Target="styles.xml"/>
</Relationships>''' % (REL, REL, REL, REL, REL),
    'xl/strings.xml': '''<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="%s" count="4" uniqueCount="4">
<si><t>姓名</t></si>
<si><r><t>张</t></r><r><rPr><b/></rPr><t xml:space="preserve">三 </t></r><rPh sb="0" eb="1"><t>ちょう</t></rPh></si>
<si><t>第一行_x000D_
第二行</t></si>
<si><t>这一页不是通讯录</t></si>
</sst>''' % NS,
    'xl/styles.xml': '''<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="%s">
<numFmts count="1"><numFmt numFmtId="170" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<cellXfs count="4">
<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="170"/><xf numFmtId="49"/>
</cellXfs>
</styleSheet>''' % NS,
    'xl/worksheets/sheet1.xml': '''<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>3</v></c></row></sheetData></worksheet>''' % NS,
    'xl/chartsheets/sheet1.xml': '''<?xml version="1.0" encoding="UTF-8"?>
<chartsheet xmlns="%s"/>''' % NS,
    'xl/worksheets/contacts.xml': '''<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="%s"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>备注</t></is></c><c t="inlineStr"><is><r><t>数</t></r><r><t>字</t></r></is></c></row>
<row r="3"><c r="A3" t="s"><v>1</v></c><c r="B3" t="s"><v>2</v></c><c r="C3"><f>1+1</f><v>2</v></c><c r="D3" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>
<row><c r="A4" t="b"><v>1</v></c><c r="B4" t="e"><v>#DIV/0!</v></c><c r="C4" t="d"><v>2012-03-05T09:05:04</v></c><c r="D4" s="1"><v>0</v></c><c r="E4" s="2"><v>1</v></c><c r="F4" s="3"><v>13800138000</v></c></row>
</sheetData></worksheet>''' % NS,
}


def main():
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, 'handmade-parts.xlsx')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2026, 12, 25, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode('utf-8'))
    with open(os.path.join(out, 'handmade-parts.xml-seed'), 'wb') as f:
        f.write((parts['xl/worksheets/contacts.xml'] + '\f' + parts['xl/strings.xml']).encode('utf-8'))


if __name__ == '__main__':
    main()
