#!/usr/bin/python3
"""Workbooks of other programs' contact exports, each beside the CSV file of the same cells
(as the workbook's cells read as text), so a test can import both and compare:

openpyxl-web-mail.xlsx         a web-mail export saved as a workbook: a note sheet first whose
                               first row is no heading, then the contacts; a phone and a
                               postal code as numbers, a birthday as a date cell
openpyxl-web-mail.csv          its contact sheet as CSV
xlwt-mail-program.xls          a Chinese mail program's export (名, 姓, 移动电话 ...) in a sheet
                               Sheet1, numbers and a date cell among the texts
xlwt-mail-program.csv          its sheet as CSV
openpyxl-unknown-headings.xlsx a sheet 通讯录 whose headings no layout knows, and an empty sheet
"""
import csv
import datetime
import io
import os
import sys

import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '../../tests/xls/fixtures')

WEB_MAIL = [
    ['First Name', 'Last Name', 'Birthday', 'Notes', 'E-mail 1 - Label', 'E-mail 1 - Value',
     'Phone 1 - Label', 'Phone 1 - Value', 'Phone 2 - Label', 'Phone 2 - Value',
     'Address 1 - Label', 'Address 1 - Formatted', 'Address 1 - Postal Code',
     'Organization Name', 'Organization Title'],
    ['Lei', 'Li', datetime.date(1990, 1, 2), '第一行\n第二行', '* Home', 'li@example.org',
     'Mobile', 13900001111, 'Work Fax', '020-1234', 'Home', '广州市天河路1号', 510000,
     'Example Ltd', 'Manager'],
    ['娜', '欧阳', None, None, None, None, 'Mobile', '+86 139 0000 2222', None, None, None, None,
     None, None, None],
    [None, None, None, '只有备注', None, None, None, None, None, None, None, None, None, None,
     None],
]

MAIL_PROGRAM = [
    ['名', '姓', '公司', '部门', '职务', '商务电话', '移动电话', '电子邮件地址', '生日', '附注'],
    ['三', '张', '岚舟科技', '研发部', '工程师', '010-88886666', 13800138000,
     'zhangsan@example.org', datetime.date(1985, 4, 12), '爱好围棋'],
    ['四', '李', None, None, None, None, '13900139000', None, None, None],
]


def text(value):
    """The cell as the program reads a workbook cell into a text."""
    if value is None:
        return ''
    if isinstance(value, datetime.date):
        return value.strftime('%Y-%m-%d')
    return str(value)


def write_csv(name, rows):
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator='\r\n')
    for row in rows:
        writer.writerow([text(v) for v in row])
    with open(os.path.join(out, name), 'w', encoding='utf-8-sig', newline='') as f:
        f.write(buffer.getvalue())


def web_mail():
    book = openpyxl.Workbook()
    note = book.active
    note.title = '说明'
    note.append(['从网络邮箱导出的联系人'])
    sheet = book.create_sheet('Contacts')
    for row in WEB_MAIL:
        sheet.append(row)
    for row in sheet.iter_rows():
        for cell in row:
            if isinstance(cell.value, datetime.date):
                cell.number_format = 'yyyy-mm-dd'
    book.save(os.path.join(out, 'openpyxl-web-mail.xlsx'))
    write_csv('openpyxl-web-mail.csv', WEB_MAIL)


def mail_program():
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Sheet1')
    date_style = xlwt.easyxf(num_format_str='yyyy-mm-dd')
    for r, row in enumerate(MAIL_PROGRAM):
        for c, value in enumerate(row):
            if isinstance(value, datetime.date):
                sheet.write(r, c, datetime.datetime.combine(value, datetime.time()), date_style)
            elif value is not None:
                sheet.write(r, c, value)
    book.save(os.path.join(out, 'xlwt-mail-program.xls'))
    write_csv('xlwt-mail-program.csv', MAIL_PROGRAM)


def unknown_headings():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = '通讯录'
    sheet.append(['名称', '号码'])
    sheet.append(['张三', '13800138000'])
    book.create_sheet('Sheet2')
    book.save(os.path.join(out, 'openpyxl-unknown-headings.xlsx'))


web_mail()
mail_program()
unknown_headings()
