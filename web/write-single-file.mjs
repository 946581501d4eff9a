// Writes the page as one file: the page's template with the one file's parts, which hold the
// style sheet, the icon and the bundled script inline.
//
//   node write-single-file.mjs OUTPUT PAGE_TEMPLATE FILES_TEMPLATE STYLE ICON SCRIPT
//
// The templates' @name@ are replaced. The served page's notice for where its modules do not load
// is left out: this page has none to load. The page's content policy allows each inline element
// by the hash of its text.

import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';

const [output, pageTemplate, filesTemplate, style, icon, script] = process.argv.slice(2);

// Each part goes into the element that holds it, which ends at the first text that closes it.
function inline(path, element) {
  const text = readFileSync(path, 'utf8');
  if (new RegExp(`</${element}|<!--`, 'i').test(text)) throw new Error(`${path} would end its <${element}> early`);
  return text;
}

// With a function, so that no "$" of a part is taken as a pattern of replace's.
const fill = (template, values) => template.replace(/@(\w+)@/g, (placeholder, name) => {
  if (!(name in values)) throw new Error(`no value for ${placeholder}`);
  return values[name];
});

const files = fill(readFileSync(filesTemplate, 'utf8'), {
  icon: `data:image/svg+xml;base64,${readFileSync(icon).toString('base64')}`,
  style: inline(style, 'style'),
  script: inline(script, 'script'),
});
// A policy's source for each element's text as it stands between its tags, which inline() keeps
// free of any early end.
const hashes = (element) => [...files.matchAll(new RegExp(`<${element}\\b[^>]*>([^]*?)</${element}>`, 'gi'))]
  .map(([, text]) => ` 'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`).join('');
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, fill(readFileSync(pageTemplate, 'utf8'), {
  page_files: files,
  page_notice: '',
  inline_script_hashes: hashes('script'),
  inline_style_hashes: hashes('style'),
}));
