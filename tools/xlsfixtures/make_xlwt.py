#!/usr/bin/python3
"""Workbooks written by xlwt: the contact sheet in the export's column order, one without
the 首拼 heading and one whose sheet has another name."""
import datetime
import json
import os
import sys

import xlwt

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '../../tests/xls/fixtures')
data = json.load(open(os.path.join(here, 'contacts.json'), encoding='utf-8'))

date_style = xlwt.easyxf(num_format_str='yyyy-mm-dd')
moment_style = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')
blank_style = xlwt.easyxf('font: bold on')


def write_cell(sheet, r, c, value):
    if value is None:
        sheet.write(r, c, None, blank_style)  # a BLANK record, as a formatted empty cell gives
    elif isinstance(value, str):
        sheet.write(r, c, value)
    elif 'n' in value:
        sheet.write(r, c, value['n'])
    elif 's' in value:
        sheet.write(r, c, value['s'])
    elif 'date' in value:
        sheet.write(r, c, datetime.datetime.strptime(value['date'], '%Y-%m-%d'), date_style)
    else:
        sheet.write(r, c, datetime.datetime.strptime(value['datetime'], '%Y-%m-%d %H:%M:%S'),
                    moment_style)


def workbook(name, sheet_name, headings):
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet(sheet_name)
    for c, heading in enumerate(headings):
        sheet.write(0, c, heading)
    for r, row in enumerate(data['rows'], start=1):
        for c, heading in enumerate(headings):
            write_cell(sheet, r, c, row.get(heading))
    book.save(os.path.join(out, name))


workbook('xlwt-contacts.xls', '通讯录', data['headings'])
workbook('xlwt-missing-heading.xls', '通讯录', [h for h in data['headings'] if h != '首拼'])
workbook('xlwt-other-sheet.xls', 'Sheet1', data['headings'])
