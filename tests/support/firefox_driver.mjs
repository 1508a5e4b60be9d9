// Firefox for browsers.py: puppeteer-core over WebDriver BiDi, with the
// browser that Debian installed. One JSON request a line on stdin, one
// answer a line on stdout.
// Usage: node firefox_driver.mjs FIREFOX PROFILE_DIR PREFS_JSON
import {createInterface} from 'node:readline';
import puppeteer from 'puppeteer-core';

const [executablePath, userDataDir, prefs] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: 'firefox', executablePath, userDataDir, headless: true,
  extraPrefsFirefox: JSON.parse(prefs), protocolTimeout: 60000,
});
const page = (await browser.pages())[0] ?? await browser.newPage();
let said = [];
page.on('console', message => {
  if (['error', 'warn', 'assert'].includes(message.type())) said.push(message.text());
});
page.on('pageerror', error => said.push(String(error?.message ?? error)));

const commands = {
  size: ({width, height, ratio}) => page.setViewport({width, height, deviceScaleFactor: ratio}),
  navigate: async ({url}) => { said = []; await page.goto(url, {waitUntil: 'load'}); },
  // A program, as the DevTools protocol takes it: its last statement's value.
  evaluate: ({expression}) => page.evaluate(text => (0, eval)(text), expression),
  console: () => said,
  key: ({key}) => page.keyboard.press(key),
  move: ({x, y}) => page.mouse.move(x, y),
  press: () => page.mouse.down(),
  screenshot: async ({path}) => { await page.screenshot({path}); },
  close: () => browser.close(),
};

for await (const line of createInterface({input: process.stdin})) {
  const {method, params} = JSON.parse(line);
  let answer;
  try {
    answer = {result: await commands[method](params ?? {})};
  } catch (error) {
    answer = {error: `${method}: ${error?.message ?? error}`};
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
  if (method === 'close') break;
}
