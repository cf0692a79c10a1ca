// Workbooks written by SheetJS (the npm package "xlsx"), another independent BIFF8 writer:
// the contact sheet with shuffled headings, and 2,000 contacts, behind another sheet.
// Run with the package installed outside the repository:
//   npm install --prefix /tmp/sheetjs xlsx && NODE_PATH=/tmp/sheetjs/node_modules node make_sheetjs.js
const fs = require('fs');
const path = require('path');
const XLSX = require('xlsx');

const out = process.argv[2] || path.join(__dirname, '../../tests/xls/fixtures');
const data = JSON.parse(fs.readFileSync(path.join(__dirname, 'contacts.json'), 'utf8'));

function cell(value) {
  if (value === undefined) return undefined;
  if (typeof value === 'string') return {t: 's', v: value};
  if ('n' in value) return {t: 'n', v: value.n};
  if ('s' in value) return {t: 's', v: value.s};
  // Serial days in the 1900 system; every date here is after 1 March 1900.
  const text = value.date || value.datetime;
  const [d, t] = text.split(' ');
  const [y, mo, da] = d.split('-').map(Number);
  const [h, mi, s] = (t || '0:0:0').split(':').map(Number);
  const serial = (Date.UTC(y, mo - 1, da, h, mi, s) - Date.UTC(1899, 11, 30)) / 86400000;
  return {t: 'n', v: serial, z: value.date ? 'yyyy-mm-dd' : 'yyyy-mm-dd hh:mm:ss'};
}

function sheet(headings, rows) {
  const aoa = [headings.map((h) => ({t: 's', v: h}))];
  for (const row of rows) aoa.push(headings.map((h) => cell(row[h])));
  return XLSX.utils.aoa_to_sheet(aoa);
}

function save(name, sheets) {
  const book = XLSX.utils.book_new();
  for (const [sheetName, ws] of sheets) XLSX.utils.book_append_sheet(book, ws, sheetName);
  XLSX.writeFile(book, path.join(out, name), {bookType: 'biff8', bookSST: true});
}

const large = [];
for (let i = 0; i < 2000; i++) large.push({'姓名': 'SheetJS联系人' + i, '手机': {n: 13900000000 + i}});

save('sheetjs-contacts.xls', [['通讯录', sheet(data.shuffled, data.rows)]]);
save('sheetjs-large.xls', [['其他', sheet(['x'], [])], ['通讯录', sheet(data.headings, large)]]);
