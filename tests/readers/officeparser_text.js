// Prints the text officeparser reads from each file named, the files apart by a form feed.
const officeparser = require('officeparser');

(async () => {
    const texts = [];
    for (const file of process.argv.slice(2)) texts.push((await officeparser.parseOffice(file)).toText());
    process.stdout.write(texts.join('\f'));
})().catch((error) => {
    console.error(`officeparser: ${error.message}`);
    process.exit(1);
});
