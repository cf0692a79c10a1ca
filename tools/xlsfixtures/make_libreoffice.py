#!/usr/bin/python3
"""Workbooks written by LibreOffice Calc: flat OpenDocument spreadsheets made here are
converted with `soffice --headless --convert-to xls` (or xlsx).

libreoffice-contacts.xls  a sheet 说明 before the contact sheet, shuffled headings with one
                          unknown heading, formulas with cached number and text results,
                          dates in a custom and a date-time format, line breaks
libreoffice-large.xls     2,000 contacts, so the shared strings span many CONTINUE records
libreoffice-contacts.xlsx the first one as an Excel 2007 workbook: shared strings, formulas'
                          cached values, dates by the number formats of the styles
"""
import json
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '../../tests/xls/fixtures')
data = json.load(open(os.path.join(here, 'contacts.json'), encoding='utf-8'))

HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="N1"><number:year number:style="long"/><number:text>年</number:text><number:month/><number:text>月</number:text><number:day/><number:text>日</number:text></number:date-style>
 <number:date-style style:name="N2"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
'''
TAIL = '</office:spreadsheet></office:body></office:document>\n'


def text_cell(text, extra=''):
    paragraphs = ''.join('<text:p>%s</text:p>' % escape(line) for line in text.split('\n'))
    return '<table:table-cell office:value-type="string"%s>%s</table:table-cell>' % (extra, paragraphs)


def cell(value):
    if value is None:
        return '<table:table-cell/>'
    if isinstance(value, str):
        return text_cell(value)
    formula = ' table:formula=%s' % quoteattr('of:=' + value['formula']) if 'formula' in value else ''
    if 'n' in value:
        return '<table:table-cell%s office:value-type="float" office:value="%s"/>' % (formula, value['n'])
    if 's' in value:
        return text_cell(value['s'], formula + ' office:string-value=%s' % quoteattr(value['s']))
    if 'date' in value:
        return ('<table:table-cell table:style-name="ce1" office:value-type="date" '
                'office:date-value="%s"/>' % value['date'])
    return ('<table:table-cell table:style-name="ce2" office:value-type="date" '
            'office:date-value="%s"/>' % value['datetime'].replace(' ', 'T'))


def table(name, headings, rows):
    lines = ['<table:table table:name=%s>' % quoteattr(name)]
    lines.append('<table:table-row>%s</table:table-row>' % ''.join(text_cell(h) for h in headings))
    for row in rows:
        lines.append('<table:table-row>%s</table:table-row>' % ''.join(cell(row.get(h)) for h in headings))
    lines.append('</table:table>')
    return '\n'.join(lines)


def convert(name, tables):
    with tempfile.TemporaryDirectory() as work:
        stem, kind = os.path.splitext(name)
        source = os.path.join(work, stem + '.fods')
        with open(source, 'w', encoding='utf-8') as f:
            f.write(HEAD + '\n'.join(tables) + TAIL)
        subprocess.run(['soffice', '-env:UserInstallation=file://' + work + '/profile', '--headless',
                        '--convert-to', kind[1:], '--outdir', out, source],
                       check=True, stdout=subprocess.DEVNULL)


def large_rows():
    # The contact test computes the same rows.
    rows = []
    for i in range(2000):
        rows.append({'姓名': '联系人%04d' % i, '备注': '第%d位联系人的备注' % i})
    return rows


convert('libreoffice-contacts.xls',
        [table('说明', ['这一页不是通讯录'], []), table('通讯录', data['shuffled'], data['rows'])])
convert('libreoffice-contacts.xlsx',
        [table('说明', ['这一页不是通讯录'], []), table('通讯录', data['shuffled'], data['rows'])])
convert('libreoffice-large.xls', [table('通讯录', data['headings'], large_rows())])
