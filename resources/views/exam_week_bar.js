// The exam-week actions above the result grid: 대체 감독 찾기, the count of
// changes since the plan was published (변경 N건), 배포로 표시, 이전 누적
// 가져오기, 올해 누적 and 다음 시험 만들기.

import { box, button, el } from '../dom.js';

const ACTIONS = [
  ['substitute', '대체 감독 찾기', '결시로 표시한 교사의 감독 자리를 다른 배정을 가장 적게 바꾸며 채웁니다.'],
  ['changes', '변경 내역', '배포한 배정과 달라진 칸을 교사별·장소별로 봅니다.'],
  ['publish', '배포로 표시', '지금 배정을 배포한 배정으로 기록합니다. 이후의 변경만 셉니다.'],
  ['earlier', '이전 누적 가져오기', '올해 앞선 시험의 문서에서 교사별 감독 횟수와 업무량을 가져옵니다.'],
  ['year', '올해 누적', '이번 시험과 올해 누적의 감독 횟수와 업무량을 나란히 봅니다.'],
  ['next', '다음 시험 만들기', '명단, 권한, 규칙, 교실 설정을 그대로 두고 새 시험을 시작합니다.'],
];

export class ExamWeekBar {
  root;
  #count;

  constructor() {
    const buttons = ACTIONS.map(([action, text, title]) => {
      const node = button(text, { week: action }, 'button');
      node.title = title;
      return node;
    });
    this.#count = buttons[1];
    this.root = box('div', 'exam-week', el('span', 'exam-week__title', '시험 주간'), ...buttons);
  }

  // handler(action), action being "substitute", "changes", "publish",
  // "earlier", "year" or "next".
  bindAction(handler) {
    this.root.addEventListener('click', (event) => {
      const pressed = event.target.closest('[data-week]');
      if (pressed) handler(pressed.dataset.week);
    });
  }

  // count: the changed cells since the published plan; published: whether
  // there is one. Before anything is published there are no changes to
  // count, and the button says so instead of counting the whole plan.
  showCount(count, published) {
    this.#count.textContent = published ? `변경 ${count}건` : '배포 전';
    this.#count.classList.toggle('exam-week__count--some', published && count > 0);
    this.#count.title = published
      ? '배포한 배정과 달라진 칸을 교사별·장소별로 봅니다.'
      : '아직 배포한 배정이 없습니다. 인쇄하거나 내보내거나 배포로 표시하면 그때부터 바뀐 칸을 셉니다.';
  }
}
